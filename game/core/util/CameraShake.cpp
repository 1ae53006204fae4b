/*
 * Moves a camera transform around a rest pose recorded once in Awake. Shake starts a coroutine
 * that, until its time is up, writes a noisy offset from that pose each frame and finally writes
 * the pose itself. Overlapping shakes share the transform and the rest pose but keep their own
 * timing and noise offsets. Nothing is shaken while GameController::arMode is set.
 */
#include "game/core/util/CameraShake.h"

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/profile/GameController.h"

namespace game {

using namespace engine;

MF_COMPONENT(CameraShake);

void CameraShake::Describe(TypeBuilder& t) {
  t.Field("cameraTransform", &CameraShake::cameraTransform)
      .Field("maxLocalTranslation", &CameraShake::maxLocalTranslation)
      .Field("maxLocalRotation", &CameraShake::maxLocalRotation)
      .Field("settleCurve", &CameraShake::settleCurve);
}

void CameraShake::Awake() {
  // The transform must be assigned by now; otherwise the rest pose stays at the origin with no
  // rotation.
  if (Transform* t = cameraTransform.get()) {
    defaultPosition = t->localPosition();
    defaultRotation = t->localRotation();
  }
}

void CameraShake::Shake(float strength, float duration) {
  if (GameController::arMode) return;
  StartCoroutine(ShakeRoutine(strength, duration));
}

Routine CameraShake::ShakeRoutine(float strength, float duration) {
  if (GameController::arMode) co_return;
  // Strength is clamped, so 1.5 acts as 1; at 0.5 a maxLocalTranslation of 0.4 allows 0.2 either
  // way.
  const float maxPosition = Mathf::Lerp(0.0f, maxLocalTranslation, Mathf::Clamp(strength, 0.0f, 1.0f));
  const float maxAngle = Mathf::Lerp(0.0f, maxLocalRotation, Mathf::Clamp(strength, 0.0f, 1.0f));
  const float startTime = Time::time;
  const float endTime = Time::time + duration;
  Vector3 positionOffset;
  // Separate random starting points in the noise keep the axes from moving in step and make shakes
  // differ.
  positionOffset.x = Random::Range(0.0f, 100.0f);
  positionOffset.y = Random::Range(0.0f, 100.0f);
  positionOffset.z = Random::Range(0.0f, 100.0f);
  Vector3 rotationOffset;
  rotationOffset.x = Random::Range(0.0f, 100.0f);
  rotationOffset.y = Random::Range(0.0f, 100.0f);
  rotationOffset.z = Random::Range(0.0f, 100.0f);
  const auto axis = [](float maxValue, float offset) {
    // Noise of 0.5 means no displacement; 0.75 with a maximum of 0.2 gives 0.1. Time is read at
    // each call, so the sample point moves on every frame.
    return Mathf::Lerp(-maxValue, maxValue, Mathf::PerlinNoise(offset + Time::time * 20, 0));
  };
  while (Time::time < endTime) {
    // Fetched again after each wait, because the transform may have been destroyed in between.
    Transform* t = cameraTransform.get();
    if (!t) co_return;
    const float settleMultiplier = settleCurve.Evaluate(Mathf::InverseLerp(startTime, endTime, Time::time));
    const Vector3 offset(axis(maxPosition, positionOffset.x), axis(maxPosition, positionOffset.y),
                         axis(maxPosition, positionOffset.z));
    const Vector3 angles(axis(maxAngle, rotationOffset.x), axis(maxAngle, rotationOffset.y),
                         axis(maxAngle, rotationOffset.z));
    // Offsets are added to the rest pose, not the current one, so they never accumulate.
    t->SetLocalPosition(defaultPosition + offset * settleMultiplier);
    t->SetLocalRotation(Quaternion::Euler(angles * settleMultiplier) * defaultRotation);
    co_await EndOfFrame{};
  }
  // Also reached at once when the duration is 0 or less, as the loop then never runs.
  if (Transform* t = cameraTransform.get()) {
    t->SetLocalPosition(defaultPosition);
    t->SetLocalRotation(defaultRotation);
  }
}

}  // namespace game
