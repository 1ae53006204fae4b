// Vector2's damped spring.
#include "engine/core/Vector2.h"

#include "engine/core/detail/SmoothDamp.h"

namespace engine {

// Passes its arguments on unchanged to detail::SmoothDamp, so that Vector2.h need not include that
// helper's header itself.
Vector2 Vector2::SmoothDamp(const Vector2& current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  return detail::SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace engine
