// Vector3's damped spring.
#include "engine/core/Vector3.h"

#include "engine/core/detail/SmoothDamp.h"

namespace engine {

// Passes its arguments on unchanged to detail::SmoothDamp, so that Vector3.h need not include that
// helper's header itself.
Vector3 Vector3::SmoothDamp(const Vector3& current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  return detail::SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace engine
