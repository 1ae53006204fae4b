// VisPort: a shape that turns, slides and scales to face the local player's avatar while it
// stands near and behind the shape's forward direction, and shrinks away otherwise.
#pragma once
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class VisPort : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> observer;
  engine::Ref<engine::GameObject> visShape;
  bool large = true;

  static constexpr float largeShift = 1.2f;
  static constexpr float smallShift = 1;
  static constexpr float maxSqrDist = 144;
  static constexpr float minDist = 0;
  static constexpr float maxDist = 5;

  engine::Vector3 noSize, fullSize;
  engine::Vector3 straight;
  engine::Quaternion straightRot = engine::Quaternion::identity;
  float sizeParam = 0;
  engine::Vector3 leftPosition, rightPosition;
  engine::Quaternion angleTarget = engine::Quaternion::identity;
  engine::Vector3 scaleTarget;
  bool prevHidden = false, hidden = false;
  float dist = 0;
  float tmpAngle = 0;
  float nextScreenCheck = 0;
  bool offScreen = false;
  float screenCheckCadence = 0.5f;

  void Clear() {}
  void Precompute() {}

  void Start() override;
  void Update() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
