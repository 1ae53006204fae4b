// Bounds' ray test.
#include "engine/core/Bounds.h"

#include "engine/core/Ray.h"

#include <cmath>

namespace engine {

// Narrows the range [tNear, tFar] axis by axis to where the ray lies between both faces; an empty
// range, or one wholly behind the origin, is a miss and leaves distance untouched.
bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
  Vector3 mn = min(), mx = max();
  float tNear = -Mathf::Infinity;
  float tFar = Mathf::Infinity;
  for (int axis = 0; axis < 3; ++axis) {
    float o = ray.origin[axis];
    float d = ray.direction[axis];
    // Parallel to these faces: no division, only the start point matters.
    if (std::fabs(d) < 1e-12f) {
      if (o < mn[axis] || o > mx[axis]) {
        return false;
      }
      continue;
    }
    float t0 = (mn[axis] - o) / d;
    float t1 = (mx[axis] - o) / d;
    if (t0 > t1) {
      float t = t0;
      t0 = t1;
      t1 = t;
    }
    tNear = Mathf::Max(tNear, t0);
    tFar = Mathf::Min(tFar, t1);
    if (tNear > tFar || tFar < 0.0f) {
      return false;
    }
  }
  distance = Mathf::Max(tNear, 0.0f);
  return true;
}

}  // namespace engine
