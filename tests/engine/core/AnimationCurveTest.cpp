// AnimationCurve: clamping outside the keys, Hermite segments and key editing.
#include "engine/core/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

// Evaluates curves at chosen times and edits their keys, comparing with values worked out by hand.
// A Keyframe holds time, value, in tangent and out tangent; a segment is shaped by the out tangent
// of its left key and the in tangent of its right one. Before the first key and after the last the
// end value is held, and a curve without keys gives 0. Edits keep the keys ordered by time and
// report the index where a key ended up.
TEST(AnimationCurve, EmptyAndSingleKey) {
  EXPECT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
  AnimationCurve one({Keyframe(2.0f, 7.0f, 5.0f, 5.0f)});
  EXPECT_EQ(one.Evaluate(-10.0f), 7.0f);
  EXPECT_EQ(one.Evaluate(2.0f), 7.0f);
  EXPECT_EQ(one.Evaluate(99.0f), 7.0f);
}

TEST(AnimationCurve, HoldsTheEndValuesOutsideTheKeys) {
  // Steep end tangents must not extrapolate.
  AnimationCurve c({Keyframe(1.0f, 2.0f, 10.0f, 10.0f), Keyframe(3.0f, 4.0f, -10.0f, -10.0f)});
  EXPECT_EQ(c.Evaluate(0.0f), 2.0f);
  EXPECT_EQ(c.Evaluate(1.0f), 2.0f);
  EXPECT_EQ(c.Evaluate(3.0f), 4.0f);
  EXPECT_EQ(c.Evaluate(50.0f), 4.0f);
  // NaN compares false with every number, so it needs a defined outcome: the first key's value.
  EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 2.0f);
}

TEST(AnimationCurve, HermiteMidpointsFollowTheTangents) {
  struct Case {
    float outTangent;
    float inTangent;
    float mid;
  };
  // Keys (0, 0) and (2, 0): the midpoint is dt/8 * (out - in) with dt = 2.
  const Case cases[] = {{0.0f, 0.0f, 0.0f}, {1.0f, -1.0f, 0.5f}, {2.0f, 0.0f, 0.5f}, {0.0f, 2.0f, -0.5f}};
  // For tangents 1 and -1: 2 / 8 * (1 - (-1)) = 0.5. For 0 and 2: 2 / 8 * (0 - 2) = -0.5.
  for (const Case& c : cases) {
    AnimationCurve curve({Keyframe(0.0f, 0.0f, 0.0f, c.outTangent), Keyframe(2.0f, 0.0f, c.inTangent, 0.0f)});
    EXPECT_NEAR(curve.Evaluate(1.0f), c.mid, 1e-6f) << c.outTangent << " " << c.inTangent;
  }
}

TEST(AnimationCurve, PassesThroughEveryKey) {
  // The slope jumps from -2 to 4 at time 1, but the value must not; just either side of the key
  // the results differ by about 0.0002.
  AnimationCurve c({Keyframe(0, 0, 0, 3), Keyframe(1, 5, -2, 4), Keyframe(2.5f, -1, 1, 1), Keyframe(4, 2, 0, 0)});
  for (const Keyframe& k : c.keys()) {
    EXPECT_NEAR(c.Evaluate(k.time), k.value, 1e-5f) << k.time;
  }
  // Continuous across a key.
  EXPECT_NEAR(c.Evaluate(1.0f - 1e-4f), c.Evaluate(1.0f + 1e-4f), 2e-3f);
}

TEST(AnimationCurve, LinearConstantAndEaseInOut) {
  // Arguments are start time, start value, end time, end value: a fall of 8 over 4 s, so 10 - 2 =
  // 8 at time 1.
  AnimationCurve lin = AnimationCurve::Linear(0.0f, 10.0f, 4.0f, 2.0f);
  EXPECT_NEAR(lin.Evaluate(1.0f), 8.0f, 1e-5f);
  EXPECT_NEAR(lin.Evaluate(3.0f), 4.0f, 1e-5f);
  AnimationCurve flat = AnimationCurve::Constant(0.0f, 1.0f, 0.7f);
  EXPECT_FLOAT_EQ(flat.Evaluate(0.3f), 0.7f);
  AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
  EXPECT_LT(ease.Evaluate(0.25f), 0.25f);
  EXPECT_GT(ease.Evaluate(0.75f), 0.75f);
  // Equal start and end times would give two keys at one time, so just one is kept.
  EXPECT_EQ(AnimationCurve::Linear(1.0f, 0.0f, 1.0f, 5.0f).length(), 1);
}

TEST(AnimationCurve, InfiniteTangentMakesAStep) {
  const float inf = std::numeric_limits<float>::infinity();
  // An infinite tangent can't go through the Hermite sum; the segment holds its left value until
  // the next key's time is reached.
  AnimationCurve step({Keyframe(0, 1, 0, inf), Keyframe(1, 3, inf, 0)});
  EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
  EXPECT_EQ(step.Evaluate(1.0f), 3.0f);
}

TEST(AnimationCurve, KeysStaySortedAndTimesUnique) {
  AnimationCurve c({Keyframe(3, 30), Keyframe(1, 10)});
  EXPECT_EQ(c[0].time, 1.0f);
  EXPECT_EQ(c.AddKey(2.0f, 20.0f), 1);
  // A time already taken is refused with -1, and the key there stays.
  EXPECT_EQ(c.AddKey(2.0f, 99.0f), -1);
  EXPECT_EQ(c.AddKey(0.0f, 0.0f), 0);
  EXPECT_EQ(c.length(), 4);
  // Moving the key from time 0 to 5 puts it last, at index 3 of four.
  EXPECT_EQ(c.MoveKey(0, Keyframe(5, 50)), 3);
  EXPECT_EQ(c.keys().back().value, 50.0f);
  c.RemoveKey(7);  // ignored
  c.RemoveKey(0);
  EXPECT_EQ(c.length(), 3);
  EXPECT_EQ(c.keys().front().time, 2.0f);
}

}  // namespace
}  // namespace engine
