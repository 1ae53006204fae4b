// The damped spring behind Vector2::SmoothDamp and Vector3::SmoothDamp, written once for both.
#pragma once
#include "engine/core/Mathf.h"

namespace engine::detail {

template <class V>
V SmoothDamp(const V& current, V target, V& currentVelocity, float smoothTime, float maxSpeed, float deltaTime) {
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  V change = current - target;
  V originalTarget = target;
  float maxChange = maxSpeed * smoothTime;
  change = V::ClampMagnitude(change, maxChange);
  target = current - change;
  V temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  V output = target + (change + temp) * decay;
  // Past the target: stop on it instead of overshooting.
  if (V::Dot(originalTarget - current, output - originalTarget) > 0.0f) {
    output = originalTarget;
    currentVelocity = V::zero;
  }
  return output;
}

}  // namespace engine::detail
