// StartScrollAtZero: a scroll view that slides into its start position each time it is shown.
#pragma once
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ScrollRect;
class TypeBuilder;
}  // namespace engine

namespace game {

class StartScrollAtZero : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  bool animateIn = false;
  engine::Ref<engine::ScrollRect> sr;

  void OnEnable() override;

 private:
  engine::Routine SlideIn();
};

}  // namespace game
