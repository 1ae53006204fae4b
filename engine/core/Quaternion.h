// Rotation quaternion (x, y, z, w). Euler angles are degrees applied Z, then X, then Y;
// about +Y by +90 turns +Z (forward) into +X (right).
#pragma once

#include "engine/core/Vector3.h"
#include <iosfwd>

namespace engine {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static const Quaternion identity;

  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(const Vector3& deg) { return Euler(deg.x, deg.y, deg.z); }
  // Each angle in [0, 360); Euler(q.eulerAngles()) gives q back.
  Vector3 eulerAngles() const;
  void SetEulerAngles(const Vector3& deg) { *this = Euler(deg); }

  static Quaternion AngleAxis(float angleDeg, const Vector3& axis);
  void ToAngleAxis(float& angleDeg, Vector3& axis) const;
  // +Z onto forward with +Y as close to `up` as possible; a zero forward gives identity.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up);
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
  // The rotation whose matrix has these orthonormal columns (images of +X, +Y, +Z).
  static Quaternion FromAxes(const Vector3& right, const Vector3& up, const Vector3& forward);

  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

  // Degrees between two rotations, in [0, 180].
  static float Angle(const Quaternion& a, const Quaternion& b);
  static Quaternion Inverse(const Quaternion& q);
  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static Quaternion Normalize(const Quaternion& q);
  void Normalize() { *this = Normalize(*this); }
  Quaternion normalized() const { return Normalize(*this); }

  // q1 * q2 rotates by q2 first, then by q1.
  constexpr Quaternion operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  constexpr Quaternion& operator*=(const Quaternion& o) { return *this = *this * o; }
  constexpr Vector3 operator*(const Vector3& v) const {
    // v + 2w(u x v) + 2u x (u x v), with u the vector part.
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }
  // Approximate: the same rotation when |dot| > 1 - 1e-6 (q and -q are equal).
  bool operator==(const Quaternion& o) const;
  bool operator!=(const Quaternion& o) const { return !(*this == o); }
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

std::ostream& operator<<(std::ostream& os, const Quaternion& v);

}  // namespace engine
