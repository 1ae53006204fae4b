// Three-component float vector in the left-handed, Y-up world (+X right, +Z forward).
#pragma once

#include "engine/core/Mathf.h"
#include "engine/core/Vector2.h"

#include <cassert>
#include <cmath>
#include <iosfwd>

namespace engine {

// Holds three floats and the functions for directions and positions in space, and converts
// implicitly to and from Vector2. Normalize, Set and the compound operators change the object,
// while the static functions return new values. Angle and SignedAngle combine Dot and Cross, and
// ProjectOnPlane is built on Project, so a change to one of those basics reaches the others.
// Lengths within a tolerance count as zero, which keeps degenerate input from causing divisions by
// zero.
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // z keeps its default of 0.
  constexpr Vector3(float x_, float y_) : x(x_), y(y_) {}
  // Both ways implicit, as game code mixes them freely. Comparing a Vector2 with a Vector3
  // is ambiguous on purpose: convert one side to say which comparison is meant.
  constexpr Vector3(const Vector2& v) : x(v.x), y(v.y) {}
  // Drops z without notice, so a round trip through Vector2 loses the depth.
  constexpr operator Vector2() const { return {x, y}; }

  // Defined after the struct, once the type is complete.
  static const Vector3 zero, one, up, down, left, right, forward, back;

  // Returns a reference, so v[2] = 1 writes z. With asserts off, any index other than 0 and 1
  // reaches z.
  constexpr float& operator[](int i) {
    assert(i >= 0 && i < 3);
    return i == 0 ? x : (i == 1 ? y : z);
  }
  constexpr float operator[](int i) const {
    assert(i >= 0 && i < 3);
    return i == 0 ? x : (i == 1 ? y : z);
  }

  constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  friend constexpr Vector3 operator*(float s, const Vector3& v) { return {v.x * s, v.y * s, v.z * s}; }
  constexpr Vector3& operator+=(const Vector3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vector3& operator-=(const Vector3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  // s is passed by value, so dividing by one of the vector's own components uses its old value
  // throughout.
  constexpr Vector3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }

  // Approximate: equal when the squared distance is below 1e-10.
  constexpr bool operator==(const Vector3& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
  // Follows the tolerance of ==, so vectors a tiny step apart are not unequal, while a NaN
  // component makes this true.
  constexpr bool operator!=(const Vector3& o) const { return !(*this == o); }

  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector3 normalized() const {
    Vector3 v = *this;
    v.Normalize();
    return v;
  }
  // Works in place, unlike the static overload below. A length of 1e-5 or less yields zero, so
  // callers that need a direction must handle a zero result.
  void Normalize() {
    float m = magnitude();
    *this = m > 1e-5f ? *this / m : Vector3{};
  }
  constexpr void Set(float nx, float ny, float nz) {
    x = nx;
    y = ny;
    z = nz;
  }

  static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Swapping the arguments flips the sign, and parallel vectors give zero. Cross(forward, right)
  // is up, which is what makes SignedAngle positive for that turn about +Y.
  static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
  static float Magnitude(const Vector3& v) { return v.magnitude(); }
  static constexpr float SqrMagnitude(const Vector3& v) { return v.sqrMagnitude(); }
  static Vector3 Normalize(const Vector3& v) { return v.normalized(); }
  // t is clamped, so the result does not leave the segment from a to b; LerpUnclamped
  // extrapolates.
  static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float sq = d.sqrMagnitude();
    // Within reach the exact target is returned, so repeated calls settle on it without jitter.
    // The sign test matters because squaring would hide a negative delta, which is meant to move
    // away.
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) {
      return target;
    }
    return current + d / std::sqrt(sq) * maxDistanceDelta;
  }
  // Unsigned angle in degrees; 0 when either vector is zero.
  static float Angle(const Vector3& from, const Vector3& to) {
    // One square root of the product replaces two separate ones.
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) {
      return 0.0f;
    }
    // Clamped because rounding can give a cosine just above 1 for parallel vectors, and acos of
    // that is NaN.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  // Angle from `from` to `to`, positive when it turns clockwise looking along `axis`
  // (left-handed: about +Y, forward to right is +90).
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // The axis only picks the sign, so its length does not matter; the size is the full angle
    // between the vectors, not the angle as seen along the axis.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
  }
  static constexpr Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    float sq = Dot(onNormal, onNormal);
    // A near-zero normal projects to zero, which makes ProjectOnPlane return v unchanged.
    if (sq < 1e-15f) {
      return {};
    }
    // Dividing by the squared length means onNormal need not be normalised: (3, 4, 0) on (2, 0, 0)
    // gives 6 / 4 = 1.5, hence (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sq);
  }
  // Subtracts the part along the normal: (3, 4, 0) with normal (2, 0, 0) leaves (0, 4, 0).
  static constexpr Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - Project(v, planeNormal);
  }
  static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    // Compares squares, so short vectors cost no square root. (0, 6, 8) with limit 5 has 100 > 25
    // and becomes (0, 3, 4).
    if (v.sqrMagnitude() > maxLength * maxLength) {
      return v.normalized() * maxLength;
    }
    return v;
  }
  // Needs a unit normal, since the dot product is not divided by its length.
  static constexpr Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal) {
    return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
  }
  // deltaTime's default is read from Time at the call, so inside a fixed step it is the fixed
  // step's value.
  static Vector3 SmoothDamp(const Vector3& current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed = Mathf::Infinity, float deltaTime = Time::deltaTime);
};

// Inline, so the header can be included in many source files without duplicate definitions.
inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};

std::ostream& operator<<(std::ostream& os, const Vector3& v);

}  // namespace engine
