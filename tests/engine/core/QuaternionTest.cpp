// Quaternion: the Z-X-Y Euler convention, LookRotation, interpolation and equality.
#include "engine/core/Quaternion.h"

#include "tests/engine/core/MathExpect.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using testing::Near;
using testing::SameRotation;

// Fixes the rotation conventions: angles in degrees, +z forward, and Euler turns applied about Z,
// then X, then Y. Most expected values are quarter turns of the basis axes, which can be followed
// by hand, and these then serve as the yardstick for looking, interpolating and stepping. Results
// are mostly compared as rotations or by what they do to a vector, because q and -q turn things
// the same way and one rotation has several sets of Euler angles.
TEST(Quaternion, EulerTurnsTheBasisAsExpected) {
  struct Case {
    Vector3 euler;
    Vector3 in;
    Vector3 out;
  };
  // The order rows use two quarter turns whose result changes with the order. For {90, 0, 90}, Z
  // takes right to up, then X takes up to forward.
  const Case cases[] = {
      {{0, 90, 0}, Vector3::forward, Vector3::right},
      {{0, -90, 0}, Vector3::forward, Vector3::left},
      {{0, 180, 0}, Vector3::forward, Vector3::back},
      {{90, 0, 0}, Vector3::forward, Vector3::down},  // positive pitch looks down
      {{-90, 0, 0}, Vector3::forward, Vector3::up},
      {{0, 0, 90}, Vector3::right, Vector3::up},
      {{0, 0, 90}, Vector3::up, Vector3::left},
      // Order: Z first, then X, then Y.
      {{90, 90, 0}, Vector3::right, Vector3::back},     // Y-then-X would give up
      {{90, 0, 90}, Vector3::right, Vector3::forward},  // X-then-Z would give up
      {{0, 90, 90}, Vector3::right, Vector3::up},       // Y-then-Z would give back
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.in, c.out)) << c.euler << " on " << c.in;
  }
}

TEST(Quaternion, EulerComposesYawPitchRoll) {
  const Vector3 e(25, -70, 130);
  // The rightmost factor acts first, so this reads roll about forward, pitch about right, yaw
  // about up.
  Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up) * Quaternion::AngleAxis(e.x, Vector3::right) *
                        Quaternion::AngleAxis(e.z, Vector3::forward);
  EXPECT_TRUE(SameRotation(Quaternion::Euler(e), composed));
  EXPECT_TRUE(SameRotation(Quaternion::Euler(e.x, e.y, e.z), composed));
}

TEST(Quaternion, EulerAnglesRoundTrip) {
  // Includes negative angles, a pitch of 270 and turns beyond 180, whose angles may come back as a
  // different but equal set.
  const Vector3 cases[] = {{0, 0, 0},    {30, 40, 50}, {-30, 200, -50}, {10, 0, 350},
                           {89, 45, 10}, {270, 90, 0}, {0, 359.5f, 0},  {45, 135, 225}};
  for (const Vector3& e : cases) {
    Quaternion q = Quaternion::Euler(e);
    Vector3 back = q.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      // Angles come back in 0 to 360, with 360 itself excluded.
      EXPECT_GE(back[i], 0.0f) << e;
      EXPECT_LT(back[i], 360.0f) << e;
    }
    EXPECT_TRUE(SameRotation(Quaternion::Euler(back), q)) << e << " came back as " << back;
  }
  EXPECT_TRUE(Near(Quaternion::Euler(30, 40, 50).eulerAngles(), Vector3(30, 40, 50), 1e-3f));
  // Within 90 degrees of pitch the angles themselves survive, shifted into range: -30 becomes 330.
  EXPECT_TRUE(Near(Quaternion::Euler(-30, -20, -10).eulerAngles(), Vector3(330, 340, 350), 1e-3f));
}

TEST(Quaternion, EulerAnglesAtGimbalLockStillRebuildTheRotation) {
  for (float pitch : {90.0f, -90.0f}) {
    Quaternion q = Quaternion::Euler(pitch, 30, 20);
    Vector3 back = q.eulerAngles();
    // At a pitch of 90 or -90, yaw and roll turn about the same line, so just their combination is
    // known. Roll is set to 0 and yaw takes up the rest: yaw 30 with roll 20 becomes yaw 10 at
    // pitch 90, and yaw 50 at pitch -90.
    EXPECT_EQ(back.z, 0.0f);
    EXPECT_TRUE(SameRotation(Quaternion::Euler(back), q, 1e-3f)) << pitch << " gave " << back;
  }
}

TEST(Quaternion, LookRotationFacesForwardWithUpKept) {
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward), Quaternion::identity));
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::back), Quaternion::Euler(0, 180, 0)));

  // This direction is not at right angles to up, so up can be kept only approximately: right stays
  // level and up still leans upwards.
  const Vector3 dir = Vector3(1, 1, -2).normalized();
  Quaternion q = Quaternion::LookRotation(dir);
  EXPECT_TRUE(Near(q * Vector3::forward, dir));
  EXPECT_NEAR((q * Vector3::right).y, 0.0f, 1e-5f);  // no roll
  EXPECT_GT((q * Vector3::up).y, 0.0f);

  Quaternion rolled = Quaternion::LookRotation(Vector3::forward, Vector3::right);
  // Here the up hint is at right angles to forward, so it is met exactly.
  EXPECT_TRUE(Near(rolled * Vector3::up, Vector3::right));
}

TEST(Quaternion, LookRotationDegenerateInputs) {
  // A zero vector names no direction, so the result is identity rather than NaN.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
  // Forward parallel to up still faces forward.
  EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::up) * Vector3::forward, Vector3::up));
  // With forward along up the cross product vanishes, and another sideways axis has to stand in.
  EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::down) * Vector3::forward, Vector3::down));
}

TEST(Quaternion, FromToRotationMapsOneDirectionOntoAnother) {
  // Opposite pairs have no unique turning axis, so the check is just where the direction ends up.
  // The last pair differs in length alone and needs no turn.
  const std::pair<Vector3, Vector3> cases[] = {{Vector3::forward, Vector3::right},
                                               {Vector3(1, 2, 3), Vector3(-3, 0.5f, 2)},
                                               {Vector3::up, Vector3::down},
                                               {Vector3::right, Vector3::left},
                                               {Vector3::one, Vector3::one * 2.0f}};
  for (const auto& [from, to] : cases) {
    // Both sides are normalised because a rotation keeps length and the inputs are not unit
    // vectors.
    EXPECT_TRUE(Near(Quaternion::FromToRotation(from, to) * from.normalized(), to.normalized())) << from << to;
  }
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity);
}

TEST(Quaternion, SlerpTakesTheShortArc) {
  const Quaternion a = Quaternion::identity;
  const Quaternion b = Quaternion::Euler(0, 90, 0);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
  // The factor is clamped to 1, while the unclamped form below carries on to 2 * 90 = 180 degrees.
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));
  EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0)));
  // The same rotation written as -b: still the 45 degree midpoint, not the long way round.
  Quaternion negB(-b.x, -b.y, -b.z, -b.w);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0)));
  // Equal ends have zero angle between them, where the plain slerp formula divides by sin 0.
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(b, b, 0.3f), b));
}

TEST(Quaternion, RotateTowardsStepsByAtMostMaxDegrees) {
  const Quaternion from = Quaternion::identity;
  const Quaternion to = Quaternion::Euler(0, 90, 0);
  Quaternion step = Quaternion::RotateTowards(from, to, 30.0f);
  EXPECT_NEAR(Quaternion::Angle(from, step), 30.0f, 1e-2f);
  EXPECT_TRUE(SameRotation(step, Quaternion::Euler(0, 30, 0)));
  // A step larger than the 90 degrees left stops on the target instead of passing it.
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 120.0f), to));
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(to, to, 5.0f), to));

  Quaternion q = from;
  int steps = 0;
  // Ends through operator!=, so the last step must land on the target; the limit of 100 keeps a
  // failure from looping for ever.
  while (q != to && steps < 100) {
    q = Quaternion::RotateTowards(q, to, 7.0f);
    ++steps;
  }
  // Twelve steps cover 84 degrees, and the thirteenth covers the last 6.
  EXPECT_EQ(steps, 13);
}

TEST(Quaternion, AngleInverseAndEquality) {
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 0, 60)), 60.0f, 1e-2f);
  // Measured across the 180 degree seam: 20, not 340.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 170, 0), Quaternion::Euler(0, -170, 0)), 20.0f, 1e-2f);
  const Quaternion q = Quaternion::Euler(10, 20, 30);
  EXPECT_TRUE(SameRotation(Quaternion::Inverse(q) * q, Quaternion::identity));
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3)));
  // Equality compares rotations, so all signs flipped is still equal, yet it must be fine enough
  // to tell 1 degree apart below.
  EXPECT_EQ(q, Quaternion(-q.x, -q.y, -q.z, -q.w));
  EXPECT_NE(q, Quaternion::Euler(10, 20, 31));
  EXPECT_EQ(Quaternion(), Quaternion::identity);
}

TEST(Quaternion, AngleAxisAndBack) {
  // The axis need not be unit length. A third of a turn about the diagonal moves x to y, y to z
  // and z to x.
  Quaternion q = Quaternion::AngleAxis(120.0f, Vector3(1, 1, 1));
  EXPECT_TRUE(Near(q * Vector3::right, Vector3::up));
  float angle = 0.0f;
  Vector3 axis;
  q.ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 120.0f, 1e-3f);
  EXPECT_TRUE(Near(axis, Vector3(1, 1, 1).normalized()));
  // Without an axis there is nothing to turn about, so identity comes back.
  EXPECT_EQ(Quaternion::AngleAxis(45.0f, Vector3::zero), Quaternion::identity);
}

TEST(Quaternion, CompositionAppliesTheRightOperandFirst) {
  Quaternion yaw = Quaternion::Euler(0, 90, 0);
  Quaternion pitch = Quaternion::Euler(90, 0, 0);
  // Pitch first (forward -> down), then yaw leaves down alone.
  EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward, Vector3::down));
  // Yaw first (forward -> right), then pitch about X leaves right alone.
  EXPECT_TRUE(Near((pitch * yaw) * Vector3::forward, Vector3::right));
}

}  // namespace
}  // namespace engine
