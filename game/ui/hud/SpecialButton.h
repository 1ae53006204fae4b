// SpecialButton: a radial meter that is full whenever shown and can refill from empty over a
// duration (at once while the local avatar is not alive). Nothing in the game starts or presses
// it yet.
#pragma once
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
class TypeBuilder;
}  // namespace engine

namespace game {

class SpecialButton : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::Ref<engine::Image> radialImage;

  // Refills the meter over `duration` seconds when it is not full.
  void StartFill(float duration);
  void OnPress() {}

  void OnEnable() override;

 private:
  engine::Routine Fill(float duration);
};

}  // namespace game
