// The numbers physics accepts. Bullet's broadphase trees overflow float maths on finite but
// absurd sizes and positions (a box scaled by 1e15, an object at 3e38) and corrupt themselves,
// so every shape size and pose is clamped on its way in; NaN passes through for the callers'
// own finiteness checks.
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/core/Vector3.h"

namespace engine::detail {

// Far beyond any level (ours span a few hundred units) and still precise to a few centimetres.
inline constexpr float kMaxCoordinate = 1e6f;
// The largest half-size, radius or scaled mesh coordinate of one shape.
inline constexpr float kMaxExtent = 1e5f;

inline float Bounded(float v, float limit) { return std::clamp(v, -limit, limit); }
inline Vector3 Bounded(const Vector3& v, float limit) {
  return Vector3(Bounded(v.x, limit), Bounded(v.y, limit), Bounded(v.z, limit));
}
inline bool InBounds(const Vector3& v) {
  return std::fabs(v.x) <= kMaxCoordinate && std::fabs(v.y) <= kMaxCoordinate && std::fabs(v.z) <= kMaxCoordinate;
}

}  // namespace engine::detail
