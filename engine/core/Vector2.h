// Two-component float vector (screen points, UI sizes, stick input).
#pragma once

#include "engine/core/Mathf.h"

#include <cassert>
#include <cmath>
#include <iosfwd>

namespace engine {

// Holds two floats and the arithmetic, length, angle and interpolation functions over them. Most
// functions return a new vector; the compound operators, Normalize and Set change the object in
// place. Length-based functions build on sqrMagnitude, and comparisons of lengths stay in squares
// where possible to save a square root. Equality is approximate, so it is not transitive and
// should not back a hash or an exact lookup.
struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  // Only declared here, as the type is still incomplete inside its own body; the constexpr
  // definitions follow the struct.
  static const Vector2 zero, one, up, down, left, right;

  // The range is checked by assert alone; with NDEBUG any index other than 0 reaches y.
  constexpr float& operator[](int i) {
    assert(i >= 0 && i < 2);
    return i == 0 ? x : y;
  }
  constexpr float operator[](int i) const {
    assert(i >= 0 && i < 2);
    return i == 0 ? x : y;
  }

  constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  friend constexpr Vector2 operator*(float s, const Vector2& v) { return {v.x * s, v.y * s}; }
  constexpr Vector2& operator+=(const Vector2& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vector2& operator-=(const Vector2& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vector2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  // s is a copy, so v /= v.x divides both components by the old x.
  constexpr Vector2& operator/=(float s) {
    x /= s;
    y /= s;
    return *this;
  }

  // Approximate: equal when the squared distance is below 1e-10.
  constexpr bool operator==(const Vector2& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
  // Inherits the tolerance: (0, 0) and (0.000005, 0) are 2.5e-11 apart squared and so not unequal.
  // A NaN component makes vectors unequal, even to themselves.
  constexpr bool operator!=(const Vector2& o) const { return !(*this == o); }

  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector2 normalized() const {
    Vector2 v = *this;
    v.Normalize();
    return v;
  }
  // A length of 1e-5 or less gives the zero vector instead of a division by almost nothing. (3, 4)
  // has length 5 and becomes (0.6, 0.8).
  void Normalize() {
    float m = magnitude();
    *this = m > 1e-5f ? *this / m : Vector2{};
  }
  constexpr void Set(float nx, float ny) {
    x = nx;
    y = ny;
  }

  static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  static float Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
  static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    Vector2 d = target - current;
    float sq = d.sqrMagnitude();
    // Returning the target itself avoids overshoot and, for sq == 0, a division by zero. A
    // negative delta skips the second test and moves away from the target.
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) {
      return target;
    }
    // From (0, 0) to (3, 4) with delta 2: (0.6, 0.8) * 2 = (1.2, 1.6).
    return current + d / std::sqrt(sq) * maxDistanceDelta;
  }
  // Unsigned angle in degrees; 0 when either vector is zero.
  static float Angle(const Vector2& from, const Vector2& to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) {
      return 0.0f;
    }
    // Rounding can push the cosine slightly past 1, where acos would return NaN, hence the clamp.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  // Positive when `to` is counter-clockwise of `from`.
  static float SignedAngle(const Vector2& from, const Vector2& to) {
    // The sign comes from the 2D cross product: (1, 0) to (0, 1) gives 1, so +90.
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
  }
  static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
  static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
  }
  static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
  }
  static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
    if (v.sqrMagnitude() > maxLength * maxLength) {
      return v.normalized() * maxLength;
    }
    return v;
  }
  // inNormal must have unit length, or the result is scaled wrongly. (1, -1) against (0, 1) has
  // dot -1 and becomes (1, 1).
  static constexpr Vector2 Reflect(const Vector2& inDirection, const Vector2& inNormal) {
    return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
  }
  // A quarter turn counter-clockwise with the length kept: (1, 0) becomes (0, 1).
  static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
  // Default arguments are evaluated at the call, so omitting deltaTime uses the value
  // Time::deltaTime has at that moment.
  static Vector2 SmoothDamp(const Vector2& current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed = Mathf::Infinity, float deltaTime = Time::deltaTime);
};

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};

// "(x, y, ...)" for logs: Debug::Log(Str("at ", v)).
std::ostream& operator<<(std::ostream& os, const Vector2& v);

}  // namespace engine
