// Random: a pinned sequence per seed, range ends, swapped bounds, scripting and state restore.
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <type_traits>
#include <vector>

namespace engine {
namespace {

// Checks a random source that is one global object: a seeded generator plus an optional queue of
// scripted values that takes over while it holds any. Scripted numbers go through the same range
// and shape mapping as drawn ones, which lets tests work out exact results. The fixture clears the
// queue and reseeds before each test, so no test depends on the draws of another. Tests that need
// the raw sequence seed it themselves or save and restore its state.
class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Random::ClearScript();
    Random::InitState(1234);
  }
  // Unused scripted values would otherwise feed tests in other suites.
  void TearDown() override { Random::ClearScript(); }
};

TEST_F(RandomTest, SeedPinsTheSequence) {
  // xoshiro128** over a splitmix64-expanded seed; changing these breaks every recorded match.
  Random::InitState(42);
  const std::uint32_t expected[] = {0x69e85a2a, 0xf843fad0, 0x0105185f, 0x8a1f1ea6};
  // Reads the raw output, so a change in the range mapping can't hide or cause a failure here.
  for (std::uint32_t e : expected) {
    EXPECT_EQ(Random::NextUInt(), e);
  }
}

TEST_F(RandomTest, SameSeedSameDrawsDifferentSeedDifferentDraws) {
  // Mixes the kinds of draw, so a change in how many numbers one of them uses shifts everything
  // after it.
  auto draw = [](std::uint64_t seed) {
    Random::InitState(seed);
    std::vector<float> v;
    for (int i = 0; i < 8; ++i) {
      v.push_back(Random::value());
      v.push_back(Random::Range(-3.0f, 9.0f));
      v.push_back(static_cast<float>(Random::Range(0, 100)));
      v.push_back(Random::onUnitSphere().x);
    }
    return v;
  };
  EXPECT_EQ(draw(7), draw(7));
  EXPECT_NE(draw(7), draw(8));
}

TEST_F(RandomTest, StateSaveAndRestoreReplaysDraws) {
  // Moves off the seed first, so the saved state is one from mid-sequence.
  Random::value();
  Random::State saved = Random::GetState();
  float a = Random::value();
  int b = Random::Range(0, 1000);
  Random::SetState(saved);
  EXPECT_EQ(Random::value(), a);
  EXPECT_EQ(Random::Range(0, 1000), b);
}

TEST_F(RandomTest, IntRangeExcludesTheUpperBound) {
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(3, 7);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 7);
    seen.insert(v);
  }
  // With 2000 draws over four values, a missing one means it can't be reached.
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
  // An empty range returns its bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(0, 1), 0);
}

TEST_F(RandomTest, IntRangeWithSwappedBoundsExcludesTheSmallerOne) {
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    seen.insert(Random::Range(7, 3));
  }
  // The first argument is included and the second excluded, whichever is larger.
  EXPECT_EQ(seen, (std::set<int>{4, 5, 6, 7}));
}

TEST_F(RandomTest, IntRangeSurvivesTheWholeIntSpan) {
  for (int i = 0; i < 100; ++i) {
    // The span is 4294967295, which doesn't fit in an int, so subtracting the bounds as int would
    // overflow.
    Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    int down = Random::Range(std::numeric_limits<int>::max(), std::numeric_limits<int>::min());
    ASSERT_GT(down, std::numeric_limits<int>::min());
  }
}

// Range(0, list.size()) must stay the int form (an index, upper bound excluded), while a
// float anywhere in the call picks the float form.
static_assert(std::is_same_v<decltype(Random::Range(0, std::size_t{5})), int>);
static_assert(std::is_same_v<decltype(Random::Range(0, 2.5f)), float>);
// Doubles also give the float form.
static_assert(std::is_same_v<decltype(Random::Range(0.5, 2.0)), float>);

TEST_F(RandomTest, FloatRangeStaysInsideEitherOrder) {
  for (int i = 0; i < 2000; ++i) {
    float v = Random::Range(2.0f, -1.0f);
    ASSERT_GE(v, -1.0f);
    ASSERT_LE(v, 2.0f);
    float u = Random::value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
}

TEST_F(RandomTest, ScriptedDrawsMapOntoRanges) {
  // Values are used up in order, one for each of the twelve draws below.
  Random::Script({0.0f, 1.0f, 0.5f, 1.0f, 0.0f, 0.999f, 1.0f, 0.5f, 0.25f, 1.0f, 1.5f, -2.0f});
  EXPECT_EQ(Random::Range(2.0f, 5.0f), 2.0f);  // both ends reachable
  EXPECT_EQ(Random::Range(2.0f, 5.0f), 5.0f);
  EXPECT_EQ(Random::Range(5.0f, 1.0f), 3.0f);  // swapped: a + (b - a) * v
  // 1.0 * 10 would give 10, so the offset is held at 9.
  EXPECT_EQ(Random::Range(0, 10), 9);          // 1.0 stays below the excluded bound
  EXPECT_EQ(Random::Range(0, 10), 0);
  EXPECT_EQ(Random::Range(0, 10), 9);
  EXPECT_EQ(Random::Range(10, 0), 1);  // swapped: (0, 10], 1.0 stays above the excluded bound
  // Counts down from the first bound: 10 - 5 = 5. The draw above stops at 10 - 9 = 1.
  EXPECT_EQ(Random::Range(10, 0), 5);
  EXPECT_EQ(Random::value(), 0.25f);
  EXPECT_EQ(Random::value(), 1.0f);
  EXPECT_EQ(Random::value(), 1.0f);  // out-of-range script values are clamped
  EXPECT_EQ(Random::value(), 0.0f);
  EXPECT_EQ(Random::ScriptedRemaining(), 0u);
}

TEST_F(RandomTest, ScriptedDrawsLeaveTheGeneratorUntouched) {
  Random::State before = Random::GetState();
  // Records the next real draw, then rewinds so that the end of the test can ask for it again.
  float unscripted = Random::value();
  Random::SetState(before);
  Random::Script({0.75f, 0.1f});
  // 0.75 * 4 = 3; the generator must not advance for this.
  EXPECT_EQ(Random::Range(0.0f, 4.0f), 3.0f);
  // Drops the unused 0.1, which the next draw would otherwise return.
  Random::ClearScript();
  EXPECT_EQ(Random::value(), unscripted);
}

TEST_F(RandomTest, ScriptedVectorsUseTwoOrThreeValues) {
  // Seven values: two for the circle, two for the sphere's surface and three for its inside. A
  // height value of 0.5 means the middle of -1 to 1, so z = 0.
  Random::Script({0.25f, 1.0f, 0.5f, 0.0f, 1.0f, 0.0f, 0.0f});
  Vector2 c = Random::insideUnitCircle();  // angle a quarter turn, full radius
  EXPECT_NEAR(c.x, 0.0f, 1e-6f);
  EXPECT_NEAR(c.y, 1.0f, 1e-6f);
  Vector3 s = Random::onUnitSphere();  // z = 0, angle 0
  EXPECT_NEAR(s.x, 1.0f, 1e-6f);
  EXPECT_NEAR(s.z, 0.0f, 1e-6f);
  Vector3 inside = Random::insideUnitSphere();  // z = 1, radius 0
  EXPECT_EQ(inside, Vector3::zero);
  EXPECT_EQ(Random::ScriptedRemaining(), 0u);
}

TEST_F(RandomTest, ShapesStayOnOrInsideTheUnitShapes) {
  for (int i = 0; i < 500; ++i) {
    ASSERT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f + 1e-5f);
    ASSERT_LE(Random::insideUnitSphere().sqrMagnitude(), 1.0f + 1e-5f);
    ASSERT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
    Quaternion q = Random::rotation();
    // The dot product with itself is the squared length, which must be 1 for a pure rotation.
    ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
  }
}

}  // namespace
}  // namespace engine
