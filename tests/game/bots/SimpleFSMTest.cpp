// The generic state machine: writes exit and enter in order, a same-state write restarts, and a
// state left while its entry is still adding jobs takes those jobs with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "game/bots/SimpleFSM.h"

using namespace engine;
using game::Job;
using game::SimpleFSM;

namespace {

Routine Forever(int* steps) {
  while (true) {
    ++*steps;
    co_await NextFrame{};
  }
}

// Each entry starts one counting job; entering `a` diverts to `b` when asked to.
class TwoStates : public SimpleFSM {
 public:
  State a{"a"}, b{"b"};
  bool divertFromA = false;
  std::vector<std::string> trace;
  std::vector<Job> started;
  int steps = 0;

 protected:
  void EnterState(State* s) override {
    trace.push_back("enter " + (s ? s->name() : std::string("null")));
    if (!s) return;
    Job job(Forever(&steps));
    started.push_back(job);
    state()->AddJob(job);
    if (s == &a && divertFromA) SetState(&b);
  }
  void ExitState(State* s) override {
    trace.push_back("exit " + (s ? s->name() : std::string("null")));
    SimpleFSM::ExitState(s);
  }
};

class SimpleFSMTest : public ::testing::Test {
 protected:
  engine::testing::TestWorld world{3};
  TwoStates* fsm = GameObject::Create("FSM")->AddComponent<TwoStates>();
};

TEST_F(SimpleFSMTest, WritingExitsTheOldStateThenEntersTheNew) {
  fsm->SetState(&fsm->a);
  fsm->SetState(&fsm->b);
  EXPECT_EQ(fsm->trace, (std::vector<std::string>{"exit null", "enter a", "exit a", "enter b"}));
  EXPECT_EQ(fsm->state(), &fsm->b);
  EXPECT_TRUE(fsm->a.jobs().empty());
  ASSERT_EQ(fsm->started.size(), 2u);
  EXPECT_TRUE(fsm->started[0].wasKilled());
  EXPECT_TRUE(fsm->started[1].running());
}

TEST_F(SimpleFSMTest, WritingTheSameStateKillsItsJobsAndStartsThemAfresh) {
  fsm->SetState(&fsm->a);
  world.Step(3);
  fsm->SetState(&fsm->a);
  EXPECT_EQ(fsm->trace.back(), "enter a");
  ASSERT_EQ(fsm->started.size(), 2u);
  EXPECT_TRUE(fsm->started[0].wasKilled());
  EXPECT_TRUE(fsm->started[1].running());
  ASSERT_EQ(fsm->a.jobs().size(), 1u);
  EXPECT_EQ(fsm->a.jobs()[0], fsm->started[1]);
  const int before = fsm->steps;
  world.Step(4);
  // Only the new job steps: the killed one ends after the wait it was in.
  EXPECT_LE(fsm->steps - before, 5);
  EXPECT_GE(fsm->steps - before, 3);
}

TEST_F(SimpleFSMTest, AnEntryThatDivertsLeavesItsJobsToDieWithTheHalfEnteredState) {
  fsm->divertFromA = true;
  fsm->SetState(&fsm->a);
  EXPECT_EQ(fsm->trace, (std::vector<std::string>{"exit null", "enter a", "exit a", "enter b"}));
  EXPECT_EQ(fsm->state(), &fsm->b);
  ASSERT_EQ(fsm->started.size(), 2u);
  EXPECT_TRUE(fsm->started[0].wasKilled());
  EXPECT_TRUE(fsm->a.jobs().empty());
  EXPECT_EQ(fsm->b.jobs().size(), 1u);
}

}  // namespace
