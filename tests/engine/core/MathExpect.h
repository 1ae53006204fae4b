// Tolerance checks for the maths types, printing both values on failure.
#pragma once

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine::testing {

inline ::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
  if ((a - b).magnitude() <= tol) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << a << " is not within " << tol << " of " << b;
}

// The same rotation: q and -q count as equal.
inline ::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float tol = 1e-4f) {
  auto dist = [&](float sign) {
    float dx = a.x - sign * b.x, dy = a.y - sign * b.y, dz = a.z - sign * b.z, dw = a.w - sign * b.w;
    return std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw);
  };
  if (std::fmin(dist(1.0f), dist(-1.0f)) <= tol) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << a << " is not the rotation " << b;
}

}  // namespace engine::testing
