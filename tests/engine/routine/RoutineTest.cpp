#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

std::vector<std::string> trace;

struct Host : Behaviour {};

Routine Waits() {
  trace.push_back("begin f" + std::to_string(Time::frameCount));
  co_await NextFrame{};
  trace.push_back("next f" + std::to_string(Time::frameCount));
  co_await Seconds{0.1};
  trace.push_back("seconds f" + std::to_string(Time::frameCount));
  co_await EndOfFrame{};
  trace.push_back("eof f" + std::to_string(Time::frameCount));
}

class Routines : public ::testing::Test {
 protected:
  void SetUp() override { trace.clear(); }
  engine::testing::TestWorld world{1, 0.05};
  Host* host = GameObject::Create("host")->AddComponent<Host>();
};

TEST_F(Routines, FirstStepRunsInsideStartCoroutine) {
  world.Step();  // frame 1
  host->StartCoroutine(Waits());
  EXPECT_EQ(trace, (std::vector<std::string>{"begin f1"}));
  world.Step();  // frame 2: next frame
  world.Step();  // frame 3: 0.05 s of the 0.1
  world.Step();  // frame 4: 0.1 s reached; the end-of-frame wait ends in the same frame
  EXPECT_EQ(trace, (std::vector<std::string>{"begin f1", "next f2", "seconds f4", "eof f4"}));
}

TEST_F(Routines, ScaledWaitHoldsAtTimeScaleZeroRealWaitDoesNot) {
  bool scaled = false, real = false;
  host->StartCoroutine([](bool& done) -> Routine {
    co_await Seconds{0.2};
    done = true;
  }(scaled));
  host->StartCoroutine([](bool& done) -> Routine {
    co_await RealSeconds{0.2};
    done = true;
  }(real));
  Time::timeScale = 0;
  world.StepSeconds(1);
  EXPECT_FALSE(scaled);
  EXPECT_TRUE(real);
  Time::timeScale = 1;
  world.StepSeconds(0.25);
  EXPECT_TRUE(scaled);
}

TEST_F(Routines, UntilChecksOncePerFrame) {
  int flag = 0;
  bool done = false;
  host->StartCoroutine([](int& f, bool& d) -> Routine {
    co_await Until{[&f] { return f == 3; }};
    d = true;
  }(flag, done));
  for (flag = 1; flag < 3; ++flag) {
    world.Step();
    EXPECT_FALSE(done);
  }
  world.Step();
  EXPECT_TRUE(done);
}

Routine Child(int& steps) {
  ++steps;
  co_await NextFrame{};
  ++steps;
}

TEST_F(Routines, NestedRoutineStartsAtOnceAndParentGoesOnWhenItEnds) {
  int steps = 0;
  bool after = false;
  host->StartCoroutine([](int& s, bool& a) -> Routine {
    co_await Child(s);
    a = true;
  }(steps, after));
  EXPECT_EQ(steps, 1);
  EXPECT_FALSE(after);
  world.Step();
  EXPECT_EQ(steps, 2);
  EXPECT_TRUE(after);  // same frame as the child's end
}

TEST_F(Routines, DeactivationStopsRoutinesButDisablingDoesNot) {
  int ticks = 0;
  auto loop = [](int& t) -> Routine {
    for (;;) {
      ++t;
      co_await NextFrame{};
    }
  };
  host->StartCoroutine(loop(ticks));
  host->SetEnabled(false);
  world.Step(2);
  EXPECT_EQ(ticks, 3);
  host->gameObject().SetActive(false);
  world.Step(2);
  EXPECT_EQ(ticks, 3);
  host->gameObject().SetActive(true);
  world.Step(2);
  EXPECT_EQ(ticks, 3);  // a stopped routine stays stopped
  EXPECT_FALSE(host->StartCoroutine(loop(ticks)).isDone());
  host->gameObject().SetActive(false);
  EXPECT_FALSE(host->StartCoroutine(loop(ticks)));  // inactive objects start nothing
}

TEST_F(Routines, DestroyStopsRoutinesAndFreesTheirFrames) {
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  host->StartCoroutine([](std::shared_ptr<int> t) -> Routine {
    for (;;) {
      ++*t;
      co_await NextFrame{};
    }
  }(std::move(token)));
  world.Step();
  Object::Destroy(&host->gameObject());
  world.Step();
  EXPECT_TRUE(watch.expired());
}

TEST_F(Routines, StepForwardsWaitsForWrappers) {
  int steps = 0;
  Routine inner = Child(steps);
  auto w = inner.Step();
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(w->kind, Wait::Kind::NextFrame);
  EXPECT_FALSE(inner.Step().has_value());
  EXPECT_TRUE(inner.done());
  EXPECT_EQ(steps, 2);
}

struct FakeRequest {
  bool done = false;
  bool isDone() const { return done; }
};

TEST_F(Routines, AwaitsAnythingPollable) {
  FakeRequest req;
  bool after = false;
  auto c = host->StartCoroutine([](FakeRequest& r, bool& a) -> Routine {
    co_await r;
    a = true;
  }(req, after));
  world.Step(3);
  EXPECT_FALSE(after);
  EXPECT_FALSE(c.isDone());
  req.done = true;
  world.Step();
  EXPECT_TRUE(after);
  EXPECT_TRUE(c.isDone());
}

}  // namespace
