// Scalar maths: clamping, interpolation, angles, half-to-even rounding, smoothing, Perlin noise.
#pragma once

#include "engine/core/Time.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace engine {

// Arguments mixing float with other arithmetic types (Clamp(f, 0, 1)): those overloads read
// them all as float, as the int/float pairs alone would be ambiguous.
template <typename... T>
concept MixedFloatArgs = (std::is_arithmetic_v<T> && ...) && (std::is_floating_point_v<T> || ...) &&
                         !(std::is_same_v<T, float> && ...);

// Provides scalar helpers that keep no state of their own; the damped functions leave their
// velocity with the caller. Clamping and Repeat are the base: interpolation limits t through
// Clamp01, and the angle functions find the short way round through DeltaAngle, which wraps with
// Repeat. Conversions to int pass through ToInt after rounding in double. The mixed-type templates
// cast to float and forward to the plain overloads.
struct Mathf {
  static constexpr float PI = 3.14159265358979323846f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  // The smallest positive float, as Approximately's absolute floor.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

  static constexpr float Clamp(float value, float min, float max) {
    // NaN fails both comparisons and is returned unchanged.
    return value < min ? min : (value > max ? max : value);
  }
  static constexpr int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
  template <typename V, typename A, typename B>
  requires MixedFloatArgs<V, A, B>
  static constexpr float Clamp(V value, A min, B max) {
    return Clamp(static_cast<float>(value), static_cast<float>(min), static_cast<float>(max));
  }
  static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

  static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  static constexpr float InverseLerp(float a, float b, float value) {
    // Equal ends would divide by zero, so they give 0. Reversed ends work: from 10 to 0, the value
    // 2.5 gives 0.75.
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
  }

  static float Repeat(float t, float length) {
    if (length == 0.0f) {
      return 0.0f;
    }
    // Floor, unlike truncation, wraps negative input upwards: Repeat(-1, 3) is -1 + 3 = 2. The
    // clamp catches rounding that lands just outside the range.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
  }
  static float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // Folds a doubled period into a rise and a fall: with length 3, t = 4 stays 4 after Repeat and
    // gives 3 - 1 = 2.
    return length - std::fabs(t - length);
  }
  // Shortest signed difference from current to target, in degrees (-180, 180].
  static float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // Over half a turn is shorter the other way: from 10 to 350 the wrapped difference is 340,
    // which becomes -20.
    if (delta > 180.0f) {
      delta -= 360.0f;
    }
    return delta;
  }
  // The result is not wrapped: from 350 to 10 at t = 1 it is 370.
  static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

  static constexpr float MoveTowards(float current, float target, float maxDelta) {
    float diff = target - current;
    // Landing on the target when it is within reach prevents overshooting. A negative maxDelta
    // fails this test and moves away from the target.
    if ((diff < 0 ? -diff : diff) <= maxDelta) {
      return target;
    }
    return current + Sign(diff) * maxDelta;
  }
  static float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) {
      return target;
    }
    // Aims at current + delta rather than target so the step takes the short way: 350 towards 10
    // with a step of 5 heads for 370 and gives 355.
    return MoveTowards(current, current + delta, maxDelta);
  }

  static constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The cubic 3t^2 - 2t^3 has zero slope at both ends; t = 0.25 becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
  }

  // Critically damped spring towards target; currentVelocity carries state between calls.
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                          float maxSpeed = Infinity, float deltaTime = Time::deltaTime);
  static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                               float maxSpeed = Infinity, float deltaTime = Time::deltaTime);

  static bool Approximately(float a, float b) {
    float scale = std::fmax(std::fabs(a), std::fabs(b));
    // The tolerance grows with the larger magnitude: near 1000000 it is about 1. The floor keeps
    // it above zero, without which 0 would not match 0 under the strict comparison.
    return std::fabs(b - a) < std::fmax(1e-6f * scale, Epsilon * 8.0f);
  }

  // Zero counts as positive, so the result is never 0.
  static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
  static constexpr float Abs(float f) { return f < 0 ? -f : f; }
  static constexpr int Abs(int i) { return i < 0 ? -i : i; }
  // If either argument is NaN the comparison fails and the second one is returned; Max does the
  // same.
  static constexpr float Min(float a, float b) { return a < b ? a : b; }
  static constexpr float Max(float a, float b) { return a > b ? a : b; }
  static constexpr int Min(int a, int b) { return a < b ? a : b; }
  static constexpr int Max(int a, int b) { return a > b ? a : b; }
  template <typename A, typename B>
  requires MixedFloatArgs<A, B>
  static constexpr float Min(A a, B b) { return Min(static_cast<float>(a), static_cast<float>(b)); }
  template <typename A, typename B>
  requires MixedFloatArgs<A, B>
  static constexpr float Max(A a, B b) { return Max(static_cast<float>(a), static_cast<float>(b)); }
  template <typename A>
  requires MixedFloatArgs<A>
  static constexpr float Abs(A a) { return Abs(static_cast<float>(a)); }

  static float Floor(float f) { return std::floor(f); }
  static float Ceil(float f) { return std::ceil(f); }
  static int FloorToInt(float f) { return ToInt(std::floor(static_cast<double>(f))); }
  static int CeilToInt(float f) { return ToInt(std::ceil(static_cast<double>(f))); }
  // Halves go to the even neighbour: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
  static float Round(float f) { return static_cast<float>(RoundHalfEven(f)); }
  static int RoundToInt(float f) { return ToInt(RoundHalfEven(f)); }

  static float Sqrt(float f) { return std::sqrt(f); }
  static float Pow(float f, float p) { return std::pow(f, p); }
  static float Exp(float p) { return std::exp(p); }
  static float Log(float f) { return std::log(f); }
  static float Log(float f, float base) { return std::log(f) / std::log(base); }
  static float Log10(float f) { return std::log10(f); }
  static float Sin(float f) { return std::sin(f); }
  static float Cos(float f) { return std::cos(f); }
  static float Tan(float f) { return std::tan(f); }
  static float Asin(float f) { return std::asin(f); }
  static float Acos(float f) { return std::acos(f); }
  static float Atan(float f) { return std::atan(f); }
  static float Atan2(float y, float x) { return std::atan2(y, x); }

  // Subtracting 1 flips the lowest set bit and those below it, so the AND is zero only for a
  // single bit: 8 & 7 is 0, 6 & 5 is 4.
  static constexpr bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
  static int NextPowerOfTwo(int value);

  // Classic gradient noise in [0, 1]; integer lattice points give 0.5.
  static float PerlinNoise(float x, float y);

  // Conversion to int that saturates instead of overflowing, and gives 0 for NaN.
  static int ToInt(double value) {
    // Tested first because NaN fails both range checks and would reach the cast, which is
    // undefined for it.
    if (std::isnan(value)) {
      return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) {
      return std::numeric_limits<int>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) {
      return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
  }

 private:
  static double RoundHalfEven(float f) {
    // In double, f - floor(f) is exact, so the halfway test is too.
    double d = f;
    double r = std::floor(d);
    double diff = d - r;
    if (diff > 0.5) {
      return r + 1.0;
    }
    if (diff < 0.5) {
      return r;
    }
    // Exactly halfway: keep the floor if even, else go up. For -2.5 the floor is -3, fmod gives
    // -1, and the result is -2.
    return std::fmod(r, 2.0) == 0.0 ? r : r + 1.0;
  }
};

}  // namespace engine
