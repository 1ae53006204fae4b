// Routines resume on time while others around them stop, start and change what they wait on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

struct Host : Behaviour {};

class WaitBookkeeping : public ::testing::Test {
 public:
  std::vector<std::string> log;

 protected:
  engine::testing::TestWorld world{1, 0.25};
  Host* host = GameObject::Create("host")->AddComponent<Host>();
};

// Each wait kind in turn, so every resumption changes what the routine waits on.
Routine EveryKind(WaitBookkeeping* t, bool* flag) {
  co_await Seconds{0.5};
  t->log.push_back("seconds f" + std::to_string(Time::frameCount));
  co_await EndOfFrame{};
  t->log.push_back("eof f" + std::to_string(Time::frameCount));
  co_await NextFrame{};
  t->log.push_back("next f" + std::to_string(Time::frameCount));
  co_await RealSeconds{0.25};
  t->log.push_back("real f" + std::to_string(Time::frameCount));
  co_await Until{[flag] { return *flag; }};
  t->log.push_back("until f" + std::to_string(Time::frameCount));
  co_await EndOfFrame{};
  t->log.push_back("eof f" + std::to_string(Time::frameCount));
}

Routine Forever(double seconds) {
  for (;;) co_await Seconds{seconds};
}

TEST_F(WaitBookkeeping, RoutinesResumeOnTimeWhileTheListAroundThemShrinksAndGrows) {
  std::vector<Coroutine> before;
  for (int i = 0; i < 40; ++i) before.push_back(host->StartCoroutine(Forever(100)));
  bool flag = false;
  world.Step();  // frame 1
  host->StartCoroutine(EveryKind(this, &flag));
  int ticks = 0;
  host->StartCoroutine([](int& n) -> Routine {
    for (;;) {
      co_await NextFrame{};
      ++n;
    }
  }(ticks));
  // Those listed ahead stop: the two move down the list.
  for (int i = 0; i < 40; i += 2) host->StopCoroutine(before[static_cast<std::size_t>(i)]);
  world.Step();  // 2
  // More start from inside a routine, growing the list while it is walked.
  host->StartCoroutine([](Host* h) -> Routine {
    co_await NextFrame{};
    for (int i = 0; i < 40; ++i) h->StartCoroutine(Forever(100));
  }(host));
  world.Step();  // 3: 0.5 s reached, then the end of the same frame
  for (int i = 1; i < 40; i += 2) host->StopCoroutine(before[static_cast<std::size_t>(i)]);
  world.Step(3);  // 4, 5, 6
  flag = true;
  world.Step();  // 7
  EXPECT_EQ(log, (std::vector<std::string>{"seconds f3", "eof f3", "next f4", "real f5", "until f7", "eof f7"}));
  EXPECT_EQ(ticks, 6);
}

// The frame's end is walked only while something waits for it: every way a routine comes to
// wait for it (its first step, a later step in either phase, after others stopped and the list
// was compacted) must still be resumed there.
Routine AtEnds(WaitBookkeeping* t, const char* name, int times) {
  for (int i = 0; i < times; ++i) {
    co_await EndOfFrame{};
    t->log.push_back(std::string(name) + " f" + std::to_string(Time::frameCount));
  }
}

TEST_F(WaitBookkeeping, EveryWayOfWaitingForTheFramesEndIsResumed) {
  world.Step();  // frame 1: nothing waits for the end
  Coroutine a = host->StartCoroutine(AtEnds(this, "a", 3));  // first step, outside the phases
  world.Step();  // 2
  host->StartCoroutine([](WaitBookkeeping* t) -> Routine {
    co_await NextFrame{};
    co_await AtEnds(t, "b", 1);  // a later step in the routines phase
    co_await NextFrame{};
    co_await AtEnds(t, "b", 1);
  }(this));
  host->StopCoroutine(a);  // the only one waiting leaves; the list is compacted
  world.Step(2);  // 3, 4
  host->StartCoroutine([](WaitBookkeeping* t) -> Routine {
    co_await EndOfFrame{};
    t->log.push_back("c f" + std::to_string(Time::frameCount));
    co_await AtEnds(t, "c", 1);  // asked again from the frame's end: the next one
  }(this));
  world.Step(3);  // 5, 6, 7
  EXPECT_EQ(log, (std::vector<std::string>{"a f2", "b f3", "b f4", "c f5", "c f6"}));
}

}  // namespace
