// Mathf: rounding, clamping, angle helpers, the damped spring and Perlin noise.
#include "engine/core/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>

namespace engine {
namespace {

// Checks the float helpers in groups: rounding and conversion to int, result types, interpolation,
// angles, the damped spring and noise. Many cases sit where a plain formula would give NaN,
// overflow or pick the wrong side. The spring keeps its velocity in the caller's variable between
// calls, and without an explicit time step it reads the global Time::deltaTime, so the test for
// that resets Time before and after.
TEST(Mathf, RoundHalvesToEven) {
  struct Case {
    float in;
    float out;
  };
  // The two values next to 2.5 show that just an exact half goes to the even side; their
  // neighbours round to the nearest whole number.
  const Case cases[] = {{0.5f, 0.0f},       {1.5f, 2.0f},   {2.5f, 2.0f},   {3.5f, 4.0f},
                        {-0.5f, 0.0f},      {-1.5f, -2.0f}, {-2.5f, -2.0f}, {2.4999998f, 2.0f},
                        {2.5000002f, 3.0f}, {-3.7f, -4.0f}, {1e9f, 1e9f}};
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::Round(c.in), c.out) << c.in;
    EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.out)) << c.in;
  }
}

TEST(Mathf, IntConversionsSaturateAndTreatNanAsZero) {
  // Casting NaN or an out-of-range float to int is undefined in C++, so these inputs have to be
  // caught before the cast.
  EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(Mathf::RoundToInt(1e20f), std::numeric_limits<int>::max());
  EXPECT_EQ(Mathf::FloorToInt(-1e20f), std::numeric_limits<int>::min());
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
  EXPECT_EQ(Mathf::CeilToInt(1.0001f), 2);
}

static_assert(std::is_same_v<decltype(Mathf::Clamp(0.5f, 0, 1)), float>);
// The common type of int and size_t is unsigned and would turn a negative value into a huge one,
// so the result stays int.
static_assert(std::is_same_v<decltype(Mathf::Clamp(3, 0, std::size_t{2})), int>);
static_assert(std::is_same_v<decltype(Mathf::Max(1.5f, 0)), float>);

TEST(Mathf, LerpAndInverseLerpClampTheirFactor) {
  EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
  // A falling range works too: (3.5 - 4) / (2 - 4) = 0.25.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
  // Equal ends would divide 0 by 0; the answer is pinned to 0.
  EXPECT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);
  EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
  EXPECT_EQ(Mathf::Clamp01(-0.1f), 0.0f);
}

TEST(Mathf, AnglesWrapTheShortWay) {
  // The plain difference is -340, and one full turn added makes it 20.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
  // A half turn is equally short both ways; the positive one is chosen.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 180.0f), 180.0f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 540.0f), 180.0f);
  // 350 + 20 * 0.5 = 360: the result is not wrapped back to 0.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
  // The 50 degree step exceeds the 20 left, so the target comes back as it was passed, not as 370.
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);
  // Wraps upwards for negatives, where fmod would give -1.
  EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
  EXPECT_FLOAT_EQ(Mathf::Repeat(7.5f, 2.5f), 0.0f);
  EXPECT_EQ(Mathf::Repeat(5.0f, 0.0f), 0.0f);
  // The pattern repeats every 4: 3 is one step into the way back, and 5 wraps to 1.
  EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
  EXPECT_FLOAT_EQ(Mathf::PingPong(5.0f, 2.0f), 1.0f);
}

TEST(Mathf, SmallHelpers) {
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  // A purely relative tolerance shrinks to nothing at zero, so equal zeros need their own check.
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
  EXPECT_LT(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 2.5f);
  EXPECT_EQ(Mathf::NextPowerOfTwo(33), 64);
  EXPECT_EQ(Mathf::NextPowerOfTwo(64), 64);
  EXPECT_TRUE(Mathf::IsPowerOfTwo(1024));
  // Zero passes the usual n & (n - 1) test and has to be ruled out separately.
  EXPECT_FALSE(Mathf::IsPowerOfTwo(0));
}

TEST(Mathf, SmoothDampArrivesWithoutOvershoot) {
  float pos = 0.0f;
  float vel = 0.0f;
  float highest = 0.0f;
  // 300 steps of 1/60 s make 5 seconds, long against the 0.3 s smoothing time.
  for (int i = 0; i < 300; ++i) {
    pos = Mathf::SmoothDamp(pos, 10.0f, vel, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
    // Tracks the peak, since the final position alone would hide an overshoot that had settled.
    highest = std::fmax(highest, pos);
  }
  EXPECT_NEAR(pos, 10.0f, 1e-3f);
  EXPECT_LE(highest, 10.0f);

  // maxSpeed caps the first step's travel.
  pos = 0.0f;
  // The loop left its last velocity here, which would carry over into this first step.
  vel = 0.0f;
  // Speed 1 for 0.1 s allows 0.1 units of travel, however far the target is.
  pos = Mathf::SmoothDamp(pos, 100.0f, vel, 0.1f, 1.0f, 0.1f);
  EXPECT_LE(pos, 0.1f + 1e-5f);
}

TEST(Mathf, SmoothDampWithZeroDeltaTimeStaysFinite) {
  float vel = 0.0f;
  // A velocity worked out as distance over time would be 0 / 0 here.
  float pos = Mathf::SmoothDamp(5.0f, 5.0f, vel, 0.2f, Mathf::Infinity, 0.0f);
  EXPECT_EQ(pos, 5.0f);
  EXPECT_TRUE(std::isfinite(vel));
  pos = Mathf::SmoothDamp(0.0f, 1.0f, vel, 0.0f, Mathf::Infinity, 0.0f);
  EXPECT_TRUE(std::isfinite(pos));
  EXPECT_TRUE(std::isfinite(vel));
}

TEST(Mathf, SmoothDampReadsTimeDeltaByDefault) {
  Time::Reset();
  Time::deltaTime = 0.0f;
  float vel = 0.0f;
  // With no time passed nothing moves; the same call below moves once deltaTime is set.
  EXPECT_EQ(Mathf::SmoothDamp(0.0f, 1.0f, vel, 0.1f), 0.0f);
  Time::deltaTime = 0.05f;
  EXPECT_GT(Mathf::SmoothDamp(0.0f, 1.0f, vel, 0.1f), 0.0f);
  Time::Reset();
}

TEST(PerlinNoise, StaysInUnitRangeAndVaries) {
  // Start at the opposite ends so that the first sample replaces both.
  float lo = 1.0f;
  float hi = 0.0f;
  for (int i = 0; i < 200; ++i) {
    for (int j = 0; j < 200; ++j) {
      // Fractional steps keep the samples off the whole-number lattice, where the noise is flat
      // 0.5, and x runs from -13 to about 14 to cover both signs.
      float n = Mathf::PerlinNoise(i * 0.137f - 13.0f, j * 0.291f + 7.0f);
      lo = std::fmin(lo, n);
      hi = std::fmax(hi, n);
    }
  }
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 1.0f);
  // Real noise covers most of the range rather than hovering at 0.5.
  EXPECT_LT(lo, 0.2f);
  EXPECT_GT(hi, 0.8f);
}

TEST(PerlinNoise, IsDeterministicSmoothAndHalfOnTheLattice) {
  const float a = Mathf::PerlinNoise(3.7f, -1.25f);
  EXPECT_EQ(Mathf::PerlinNoise(3.7f, -1.25f), a);
  EXPECT_FLOAT_EQ(Mathf::PerlinNoise(4.0f, -2.0f), 0.5f);
  EXPECT_NEAR(Mathf::PerlinNoise(3.7001f, -1.25f), a, 1e-3f);
  EXPECT_NE(Mathf::PerlinNoise(3.2f, 5.9f), Mathf::PerlinNoise(8.6f, 1.1f));
}

TEST(PerlinNoise, ExtremeInputsGiveFiniteValues) {
  const float inputs[] = {1e30f, -1e30f, 16777216.5f, std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  for (float v : inputs) {
    float n = Mathf::PerlinNoise(v, 0.3f);
    // NaN fails every comparison, so these two lines reject it as well.
    EXPECT_GE(n, 0.0f) << v;
    EXPECT_LE(n, 1.0f) << v;
  }
}

}  // namespace
}  // namespace engine
