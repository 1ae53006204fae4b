// SlidingDoor: two leaves that slide apart along their local x while something of the trigger
// mask is within the trigger radius, and back together when nothing is.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class SlidingDoor : public engine::Behaviour {
 public:
  engine::LayerMask triggerMask{0};
  float triggerRadius = 1;
  engine::Ref<engine::GameObject> rightDoor, leftDoor;
  float moveAmount = 1;
  float moveTime = 1;

  bool isTriggered = false;
  bool isMoving = false;
  float rPos = 0, lPos = 0;  // the leaves' closed local x

  void Start() override;
  void Update() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
