// CameraShake: shakes the camera rig's transform in local space with Perlin noise, damped by a
// settle curve over each shake, then puts it back at its rest pose.
#pragma once
#include "engine/core/AnimationCurve.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class CameraShake : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> cameraTransform;
  float maxLocalTranslation = 0;
  float maxLocalRotation = 0;
  engine::AnimationCurve settleCurve;
  engine::Vector3 defaultPosition;
  engine::Quaternion defaultRotation = engine::Quaternion::identity;

  // Starts one shake and returns at once; shakes may overlap (the last writer of a frame wins).
  void Shake(float strength, float duration);

  static void Describe(engine::TypeBuilder& t);
  void Awake() override;

 private:
  engine::Routine ShakeRoutine(float strength, float duration);
};

}  // namespace game
