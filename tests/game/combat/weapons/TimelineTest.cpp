// Timed-value histories: times across the network clock's wrap, merging close samples,
// culling, interpolation and extrapolation.
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "game/combat/weapons/Timeline.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using game::Timeline;

struct Clock {
  double now = 100;
  Timeline<Vector3>::Clock fn() {
    return [this] { return now; };
  }
};

TEST(Timeline, RelativeTimeAcrossTheWrap) {
  Clock c;
  Timeline<Vector3> tl(c.fn());
  const double wrap = Timeline<Vector3>::maxTime;
  struct Case {
    double now, stamp, relative;
  } cases[] = {
      {0.05, wrap - 0.1, -0.15},  // stamped before the wrap, read after it
      {wrap - 0.05, 0.1, 0.15},   // stamped after the wrap, read before it
      {100, 99.5, -0.5},
      {100, 100.25, 0.25},
  };
  for (const Case& k : cases) {
    c.now = k.now;
    EXPECT_NEAR(tl.RelativeTime(k.stamp), k.relative, 1e-6) << k.now << " " << k.stamp;
  }
  c.now = wrap - 0.1;
  EXPECT_NEAR(tl.AbsoluteTime(0.3), 0.2, 1e-6);
  EXPECT_NEAR(tl.AbsoluteTime(-0.3), wrap - 0.4, 1e-6);
}

TEST(Timeline, SetMergesCloseSamplesAndKeepsOrder) {
  Clock c;
  Timeline<Vector3> tl(c.fn());
  tl.Set(-1, Vector3(1, 0, 0));
  tl.Set(-0.5, Vector3(2, 0, 0));  // one sample: a later one is appended
  ASSERT_EQ(tl.timeline.size(), 2u);
  tl.Set(-0.96, Vector3(9, 0, 0));  // within 0.05 of the older: replaces it
  ASSERT_EQ(tl.timeline.size(), 2u);
  EXPECT_EQ(tl.timeline[0].v, Vector3(9, 0, 0));
  tl.Set(-0.47, Vector3(8, 0, 0));  // within 0.05 of the newer
  ASSERT_EQ(tl.timeline.size(), 2u);
  EXPECT_EQ(tl.timeline[1].v, Vector3(8, 0, 0));
  tl.Set(-0.75, Vector3(5, 0, 0));  // between: inserted
  tl.Set(-2, Vector3(0, 0, 0));     // before all: at the front
  tl.Set(1, Vector3(7, 0, 0));      // after all: at the end
  ASSERT_EQ(tl.timeline.size(), 5u);
  for (std::size_t i = 1; i < tl.timeline.size(); ++i) EXPECT_LT(tl.timeline[i - 1].t, tl.timeline[i].t);
  EXPECT_EQ(tl.timeline[2].v, Vector3(5, 0, 0));
  tl.ClearFutures();
  EXPECT_EQ(tl.timeline.size(), 4u);
}

TEST(Timeline, TheFiftiethSampleCullsToTen) {
  Clock c;
  Timeline<Vector3> tl(c.fn());
  for (int i = 0; i < 49; ++i) tl.Set(-10 + i * 0.1, Vector3(static_cast<float>(i), 0, 0));
  EXPECT_EQ(tl.timeline.size(), 49u);
  tl.Set(-10 + 49 * 0.1, Vector3(49, 0, 0));
  ASSERT_EQ(tl.timeline.size(), 10u);
  EXPECT_EQ(tl.timeline.front().v, Vector3(40, 0, 0));
  EXPECT_EQ(tl.timeline.back().v, Vector3(49, 0, 0));
}

TEST(Timeline, GetInterpolatesAndExtrapolates) {
  Clock c;
  Timeline<Vector3> tl(c.fn());
  EXPECT_EQ(tl.Get(0), Vector3());
  tl.Set(-1, Vector3(0, 0, 0));
  EXPECT_EQ(tl.Get(5), Vector3(0, 0, 0));
  tl.Set(-0.5, Vector3(2, 0, 0));
  tl.Set(0, Vector3(4, 0, 2));
  const std::pair<double, Vector3> table[] = {
      {-0.75, Vector3(1, 0, 0)},  // the midpoint
      {-0.5, Vector3(2, 0, 0)},   // exactly a sample
      {0.5, Vector3(6, 0, 4)},    // past the newest: the line through the two newest
      {-1.5, Vector3(-2, 0, 0)},  // before the oldest: the line through the two oldest
  };
  for (auto& [t, v] : table) {
    Vector3 got = tl.Get(t);
    EXPECT_NEAR(got.x, v.x, 1e-4) << t;
    EXPECT_NEAR(got.z, v.z, 1e-4) << t;
  }
}

TEST(Timeline, QuaternionsSlerpAndHoldTheNewest) {
  double now = 50;
  Timeline<Quaternion> tl([&] { return now; });
  const Quaternion a = Quaternion::identity;
  const Quaternion b = Quaternion::Euler(0, 90, 0);
  tl.Set(-1, a);
  tl.Set(0, b);
  const Quaternion mid = tl.Get(-0.5);
  EXPECT_NEAR(Quaternion::Angle(mid, Quaternion::Euler(0, 45, 0)), 0, 0.1);
  EXPECT_NEAR(Quaternion::Angle(tl.Get(2), b), 0, 0.01);
}

TEST(Timeline, LockedTimeStopsTheClock) {
  Clock c;
  Timeline<Vector3> tl(c.fn());
  tl.LockTime();
  c.now += 5;
  EXPECT_NEAR(tl.RelativeTime(100), 0, 1e-9);
  tl.UnlockTime();
  EXPECT_NEAR(tl.RelativeTime(100), -5, 1e-9);
}

TEST(Timeline, OtherTypesReportAndGiveDefaults) {
  engine::Debug::quiet = true;
  double now = 0;
  Timeline<int> tl([&] { return now; });
  tl.Set(-1, 3);
  tl.Set(0, 5);
  EXPECT_EQ(tl.Get(-0.5), 0);
  EXPECT_EQ(tl.Get(1), 0);
  engine::Debug::quiet = false;
}

}  // namespace
