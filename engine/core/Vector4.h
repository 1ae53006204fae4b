// Four-component float vector (homogeneous points, shader values).
#pragma once

#include "engine/core/Mathf.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

#include <cassert>
#include <cmath>
#include <iosfwd>

namespace engine {

// Holds four floats with component-wise arithmetic, lengths, interpolation and projection,
// treating w like the other three components throughout. Smaller vectors convert to it implicitly
// with the absent components at 0, and it converts to Vector3 by dropping w, without dividing by
// it. Compound operators are written through the binary ones, so the arithmetic has one place to
// change. Equality is approximate over the four components.
struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // w stays 0 here. A homogeneous point needs w = 1, which the next constructor takes explicitly.
  constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}
  constexpr Vector4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
  constexpr Vector4(const Vector2& v) : x(v.x), y(v.y) {}
  // No direct Vector2 conversion: with it, Vector3(v4) would be ambiguous.
  constexpr operator Vector3() const { return {x, y, z}; }

  // Declared only; a constexpr member of the type itself cannot be defined before the struct is
  // complete.
  static const Vector4 zero, one;

  // The assert is the only range check; without it, indices other than 0 to 2 fall through to w.
  constexpr float& operator[](int i) {
    assert(i >= 0 && i < 4);
    return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
  }
  constexpr float operator[](int i) const {
    assert(i >= 0 && i < 4);
    return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
  }

  constexpr Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  constexpr Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
  constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
  friend constexpr Vector4 operator*(float s, const Vector4& v) { return v * s; }
  // The right side is computed in full before the assignment, so v += v is correct.
  constexpr Vector4& operator+=(const Vector4& o) { return *this = *this + o; }
  constexpr Vector4& operator-=(const Vector4& o) { return *this = *this - o; }
  constexpr Vector4& operator*=(float s) { return *this = *this * s; }
  constexpr Vector4& operator/=(float s) { return *this = *this / s; }

  // Approximate: equal when the squared distance is below 1e-10.
  constexpr bool operator==(const Vector4& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
  // The exact opposite of the approximate ==, so a difference in w alone counts too, and a NaN
  // component makes this true.
  constexpr bool operator!=(const Vector4& o) const { return !(*this == o); }

  constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector4 normalized() const {
    Vector4 v = *this;
    v.Normalize();
    return v;
  }
  // The length includes w, so this is not a perspective divide: (0, 0, 3, 4) becomes (0, 0, 0.6,
  // 0.8). A length of 1e-5 or less gives zero.
  void Normalize() {
    float m = magnitude();
    *this = m > 1e-5f ? *this / m : Vector4{};
  }
  constexpr void Set(float nx, float ny, float nz, float nw) {
    x = nx;
    y = ny;
    z = nz;
    w = nw;
  }

  static constexpr float Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static float Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }
  // t is held to 0..1; use LerpUnclamped to go past the ends.
  static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) { return a + (b - a) * t; }
  static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
    Vector4 d = target - current;
    float sq = d.sqrMagnitude();
    // Stops exactly on the target when it is within reach, and avoids dividing by zero when
    // already there. A negative delta fails the second test and leads away from the target.
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) {
      return target;
    }
    // From zero to (0, 0, 3, 4) with delta 2: sq is 25, and the step is (0, 0, 1.2, 1.6).
    return current + d / std::sqrt(sq) * maxDistanceDelta;
  }
  static constexpr Vector4 Project(const Vector4& v, const Vector4& onNormal) {
    float sq = Dot(onNormal, onNormal);
    // A near-zero onNormal has no direction, so the result is zero. Otherwise the division by sq
    // makes its length irrelevant.
    return sq < 1e-15f ? Vector4{} : onNormal * (Dot(v, onNormal) / sq);
  }
  static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
  }
  // Taken per component, so the result can mix a and b: (1, 5, 0, 0) and (2, 3, 0, 0) give (1, 3,
  // 0, 0).
  static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
  }
  static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
  }
};

// `inline` lets several source files share this one definition.
inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

std::ostream& operator<<(std::ostream& os, const Vector4& v);

}  // namespace engine
