// Infinite plane: points p with Dot(normal, p) + distance == 0.
#pragma once

#include "engine/core/Ray.h"
#include "engine/core/Vector3.h"

namespace engine {

struct Plane {
  Vector3 normal = Vector3::up;
  float distance = 0.0f;

  constexpr Plane() = default;
  Plane(const Vector3& inNormal, float d) : normal(inNormal.normalized()), distance(d) {}
  Plane(const Vector3& inNormal, const Vector3& inPoint)
      : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, inPoint)) {}
  Plane(const Vector3& a, const Vector3& b, const Vector3& c) : Plane(Vector3::Cross(b - a, c - a), a) {}

  constexpr float GetDistanceToPoint(const Vector3& p) const { return Vector3::Dot(normal, p) + distance; }
  // True on the side the normal points to.
  constexpr bool GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0.0f; }
  constexpr bool SameSide(const Vector3& a, const Vector3& b) const { return GetSide(a) == GetSide(b); }
  constexpr Vector3 ClosestPointOnPlane(const Vector3& p) const { return p - normal * GetDistanceToPoint(p); }
  constexpr Plane flipped() const {
    Plane p;
    p.normal = -normal;
    p.distance = -distance;
    return p;
  }

  // True when the ray hits the plane ahead of its origin. `enter` is the distance along the
  // ray; when the hit is behind, false with a negative `enter`; when parallel, false with 0.
  bool Raycast(const Ray& ray, float& enter) const {
    float denom = Vector3::Dot(ray.direction, normal);
    float num = -GetDistanceToPoint(ray.origin);
    if (Mathf::Abs(denom) < 1e-7f) {
      enter = 0.0f;
      return false;
    }
    enter = num / denom;
    return enter > 0.0f;
  }
};

}  // namespace engine
