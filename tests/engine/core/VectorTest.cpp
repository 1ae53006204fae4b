// Vector2/3/4: approximate equality, zero safety, angles and the movement helpers.
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"

#include "tests/engine/core/MathExpect.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using testing::Near;

// Checks the vector types on small inputs whose results can be worked out by hand. Most
// comparisons use the vectors' own approximate ==, so tiny rounding differences pass, while angles
// and a few computed results carry an explicit tolerance. Degenerate input, such as a zero vector
// or a zero time step, must give a defined finite result. The damping test is the one that carries
// state from call to call, through its position and velocity.
TEST(Vector, EqualityIsApproximate) {
  EXPECT_EQ(Vector3(1, 2, 3), Vector3(1.000001f, 2, 3));
  EXPECT_NE(Vector3(1, 2, 3), Vector3(1.0001f, 2, 3));
  EXPECT_EQ(Vector2(1, 2), Vector2(1, 2.000005f));
  EXPECT_NE(Vector4(0, 0, 0, 1), Vector4(0, 0, 0, 1.001f));
}

TEST(Vector, NormalisingATinyVectorGivesZero) {
  // A vector this short has no usable direction, so the result is zero and not a division by
  // almost nothing. A wrongly normalised one would have length 1, far too long for approximate
  // equality to hide.
  EXPECT_EQ(Vector3::zero.normalized(), Vector3::zero);
  EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero);
  Vector2 v(3e-6f, 0);
  v.Normalize();
  EXPECT_EQ(v, Vector2::zero);
  EXPECT_EQ(Vector4(0, 0, 0, 1e-7f).normalized(), Vector4::zero);
  // The length is 5, so 3 and 4 become 0.6 and 0.8.
  EXPECT_TRUE(Near(Vector3(0, 3, 4).normalized(), Vector3(0, 0.6f, 0.8f), 1e-6f));
}

TEST(Vector, AnglesOfZeroVectorsAreZero) {
  // A zero vector would put a zero length under the division in the cosine; the defined answer is
  // 0, not NaN.
  EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.0f);
  EXPECT_EQ(Vector2::Angle(Vector2::right, Vector2::zero), 0.0f);
  EXPECT_EQ(Vector3::SignedAngle(Vector3::zero, Vector3::up, Vector3::up), 0.0f);
}

TEST(Vector, AnglesAndSigns) {
  EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::right), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::back), 180.0f, 1e-4f);
  // The dot product is 1 and the lengths are 1 and √2, so the cosine is about 0.7071, which is 45
  // degrees.
  EXPECT_NEAR(Vector3::Angle(Vector3(1, 0, 0), Vector3(1, 1, 0)), 45.0f, 1e-4f);
  // Left-handed: turning from forward to right about +Y is positive.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f, 1e-4f);
  // In two dimensions the counter-clockwise turn from right to up is the positive one.
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f, 1e-4f);
}

TEST(Vector, CrossFollowsTheBasis) {
  // The three products run through the axes in a cycle; swapping the operands of one would flip
  // its sign.
  EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
  EXPECT_EQ(Vector3::Cross(Vector3::forward, Vector3::right), Vector3::up);
  EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
}

TEST(Vector, MoveTowardsStopsAtTheTarget) {
  EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), 3.0f), Vector3(3, 0, 0));
  // The remaining distance is 1, less than the step of 3, so the result is the target and not 12.
  EXPECT_EQ(Vector3::MoveTowards(Vector3(9, 0, 0), Vector3(10, 0, 0), 3.0f), Vector3(10, 0, 0));
  // Start and target coincide, so there is no direction to divide out.
  EXPECT_EQ(Vector3::MoveTowards(Vector3::one, Vector3::one, 3.0f), Vector3::one);
  EXPECT_EQ(Vector2::MoveTowards(Vector2::zero, Vector2(0, 4), 1.0f), Vector2(0, 1));
}

TEST(Vector, LerpClampsAndLerpUnclampedDoesNot) {
  // A factor of 2 is clamped to 1 here and used as given below, where 0 + (1 - 0) * 2 makes 2.
  EXPECT_EQ(Vector3::Lerp(Vector3::zero, Vector3::one, 2.0f), Vector3::one);
  EXPECT_EQ(Vector3::LerpUnclamped(Vector3::zero, Vector3::one, 2.0f), Vector3(2, 2, 2));
  EXPECT_EQ(Vector2::Lerp(Vector2::zero, Vector2::one, -1.0f), Vector2::zero);
}

TEST(Vector, ProjectionsReflectionAndClamp) {
  // The axis need not have unit length: the dot product 8 over the squared length 4 gives 2, and 2
  // * (0, 2, 0) is (0, 4, 0).
  EXPECT_EQ(Vector3::Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(0, 4, 0));
  EXPECT_EQ(Vector3::Project(Vector3(3, 4, 5), Vector3::zero), Vector3::zero);
  EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(3, 4, 5), Vector3::up), Vector3(3, 0, 5));
  // The dot product with the normal is -1, so taking away twice that along the normal adds (0, 2,
  // 0).
  EXPECT_EQ(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0));
  EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(0, 0, 10), 2.0f), Vector3(0, 0, 2)));
  EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 1, 0), 2.0f), Vector3(0, 1, 0));
  EXPECT_EQ(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12));
  EXPECT_EQ(Vector3::Min(Vector3(1, 5, 3), Vector3(2, 3, 4)), Vector3(1, 3, 3));
  EXPECT_EQ(Vector3::Max(Vector3(1, 5, 3), Vector3(2, 3, 4)), Vector3(2, 5, 4));
}

TEST(Vector, ConversionsBetweenSizes) {
  // Going up in size fills the new components with 0; going down drops the extra ones.
  Vector3 fromTwo = Vector2(1, 2);
  EXPECT_EQ(fromTwo, Vector3(1, 2, 0));
  Vector2 fromThree = Vector3(1, 2, 3);
  EXPECT_EQ(fromThree, Vector2(1, 2));
  Vector4 fromThree4 = Vector3(1, 2, 3);
  EXPECT_EQ(fromThree4, Vector4(1, 2, 3, 0));
  Vector3 back(Vector4(1, 2, 3, 4));
  EXPECT_EQ(back, Vector3(1, 2, 3));
  // The left operand's type decides the operator: no ambiguity between sizes.
  EXPECT_EQ(Vector3(1, 1, 1) + Vector2(1, 1), Vector3(2, 2, 1));
}

TEST(Vector, IndexingAndCompoundOperators) {
  Vector3 v(1, 2, 3);
  v[1] = 5;
  EXPECT_EQ(v[0] + v[1] + v[2], 9.0f);
  // From (1, 5, 3) the steps give (2, 6, 4), (4, 12, 8), (2, 10, 6) and back to (1, 5, 3).
  v += Vector3::one;
  v *= 2.0f;
  v -= Vector3(2, 2, 2);
  v /= 2.0f;
  EXPECT_EQ(v, Vector3(1, 5, 3));
  EXPECT_EQ(-v, Vector3(-1, -5, -3));
  EXPECT_EQ(2.0f * v, v * 2.0f);
}

TEST(Vector, SmoothDampConvergesWithoutOvershoot) {
  Vector3 pos;
  Vector3 vel;
  const Vector3 target(4, -2, 7);
  for (int i = 0; i < 400; ++i) {
    // The velocity is passed back in on each step and must outlive the loop body. 400 steps of
    // 1/60 s are about 6.7 s, many times the smoothing time of 0.25.
    pos = Vector3::SmoothDamp(pos, target, vel, 0.25f, Mathf::Infinity, 1.0f / 60.0f);
    // The dot product with the unit target direction is the distance covered towards the target,
    // which may not exceed the target's own distance.
    ASSERT_LE(Vector3::Dot(pos, target.normalized()), target.magnitude() + 1e-4f);
  }
  EXPECT_TRUE(Near(pos, target, 1e-3f));

  Vector2 p2;
  Vector2 v2;
  // With a time step of 0 the position must stay put, and a velocity found by dividing by that
  // step must still come out finite.
  p2 = Vector2::SmoothDamp(p2, Vector2(1, 1), v2, 0.1f, Mathf::Infinity, 0.0f);
  EXPECT_EQ(p2, Vector2::zero);
  EXPECT_TRUE(std::isfinite(v2.x) && std::isfinite(v2.y));
}

}  // namespace
}  // namespace engine
