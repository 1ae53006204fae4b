// UISheen: plays a sheen sweep over a widget now and then, on real time.
#pragma once
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class TypeBuilder;
}  // namespace engine

namespace game {

class UISheen : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::Ref<engine::Animator> anim;
  float startTime = 0;

  void OnEnable() override;
  void Update() override;

 private:
  engine::Routine Wait();
};

}  // namespace game
