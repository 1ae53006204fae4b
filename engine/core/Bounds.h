// Axis-aligned 3D box stored as centre and half-extents.
#pragma once

#include "engine/core/Vector3.h"

#include <iosfwd>

namespace engine {

// Keeps a box as centre and half-size and derives its corners on demand, so size(), min() and
// max() always follow the two stored fields. Growing the box runs the other way: Encapsulate
// widens the current corners and passes them to SetMinMax, which turns them back into centre and
// half-size. The containment, overlap and distance queries work on the corners.
struct Ray;

struct Bounds {
  Vector3 center;
  Vector3 extents;

  constexpr Bounds() = default;
  constexpr Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

  constexpr Vector3 size() const { return extents * 2.0f; }
  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }
  constexpr void SetSize(const Vector3& s) { extents = s * 0.5f; }
  constexpr void SetMinMax(const Vector3& mn, const Vector3& mx) {
    // Extents come first because the centre is derived from them: corners -1 and 3 give extents 2,
    // then centre 1.
    extents = (mx - mn) * 0.5f;
    center = mn + extents;
  }

  constexpr void Encapsulate(const Vector3& p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
  constexpr void Encapsulate(const Bounds& b) {
    Encapsulate(b.min());
    Encapsulate(b.max());
  }
  // The amount is added to the full size, so each face moves by half of it.
  constexpr void Expand(float amount) { extents += Vector3::one * (amount * 0.5f); }

  // Faces count as inside.
  constexpr bool Contains(const Vector3& p) const {
    Vector3 mn = min(), mx = max();
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
  }
  constexpr bool Intersects(const Bounds& o) const {
    Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
  }
  // A point inside maps to itself, which makes SqrDistance 0 there.
  constexpr Vector3 ClosestPoint(const Vector3& p) const { return Vector3::Min(Vector3::Max(p, min()), max()); }
  constexpr float SqrDistance(const Vector3& p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }
  // Slab test; on a hit `distance` is where the ray enters (0 when it starts inside).
  bool IntersectRay(const Ray& ray, float& distance) const;
  bool IntersectRay(const Ray& ray) const {
    float d = 0.0f;
    return IntersectRay(ray, d);
  }

  constexpr bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
  constexpr bool operator!=(const Bounds& o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& os, const Bounds& v);

}  // namespace engine
