// The frame loop: the order of its phases within one frame, and how fixed steps follow scaled
// time with a bounded number per frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Time.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"

using namespace engine;
using Lines = std::vector<std::string>;

namespace {

Lines& Trace() {
  static Lines trace;
  return trace;
}

// Hooks stay registered for the whole run; they write only while a test asks for it.
bool& Tracing() {
  static bool on = false;
  return on;
}

// Every fixed step of every frame, counted where physics runs (behaviours skip steps before
// their Start).
int& FixedSteps() {
  static int steps = 0;
  return steps;
}

void HookEveryPhaseOnce() {
  static const bool added = [] {
    FrameHooks::Add(FramePhase::FixedStep, [] { ++FixedSteps(); });
    const std::pair<FramePhase, const char*> phases[] = {
        {FramePhase::Input, "Input"},           {FramePhase::FixedStep, "FixedStep"},
        {FramePhase::PreUpdate, "PreUpdate"},   {FramePhase::PostRoutines, "PostRoutines"},
        {FramePhase::Render, "Render"},         {FramePhase::PostRender, "PostRender"},
        {FramePhase::EndOfFrame, "EndOfFrame"},
    };
    for (auto [phase, name] : phases) {
      FrameHooks::Add(phase, [name = std::string(name)] {
        if (Tracing()) Trace().push_back("hook:" + name);
      });
    }
    return true;
  }();
  (void)added;
}

void Note(const std::string& line) {
  if (Tracing()) Trace().push_back(line);
}

// Logs its hooks and the clock each one sees.
class Tracer : public Behaviour {
 public:
  static inline float fixedDelta = -1, updateDelta = -1;
  static inline bool fixedFlagInFixed = false, fixedFlagInUpdate = true;

  void Start() override {
    Note(name() + ":Start");
    StartCoroutine(Loop());
  }
  void FixedUpdate() override {
    fixedDelta = Time::deltaTime;
    fixedFlagInFixed = Time::inFixedStep;
    Note(name() + ":FixedUpdate");
  }
  void Update() override {
    updateDelta = Time::deltaTime;
    fixedFlagInUpdate = Time::inFixedStep;
    Note(name() + ":Update");
  }
  void LateUpdate() override { Note(name() + ":LateUpdate"); }
  void OnDestroy() override { Note(name() + ":OnDestroy"); }

 private:
  Routine Loop() {
    for (;;) {
      co_await NextFrame{};
      Note(name() + ":routine");
      co_await EndOfFrame{};
      Note(name() + ":routine EndOfFrame");
    }
  }
};

class Doomed : public Behaviour {
 public:
  void OnDestroy() override { Note(name() + ":OnDestroy"); }
};

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HookEveryPhaseOnce();
    Trace().clear();
    Tracing() = false;
    FixedSteps() = 0;
  }
  void TearDown() override { Tracing() = false; }
};

TEST_F(FrameTest, PhasesRunInFrameOrder) {
  engine::testing::TestWorld world(1, Time::fixedDeltaTime);  // one fixed step a frame
  GameObject::Create("a")->AddComponent<Tracer>();
  GameObject* doomed = GameObject::Create("d");
  doomed->AddComponent<Doomed>();
  world.Step();
  GameObject::Create("n")->AddComponent<Tracer>();  // starts in the next frame's start phase
  Object::Destroy(doomed);

  Tracing() = true;
  world.Step();
  EXPECT_EQ(Trace(),
            (Lines{"hook:Input", "a:FixedUpdate", "hook:FixedStep", "n:Start", "hook:PreUpdate", "a:Update", "n:Update",
                   "a:routine",  // n's first wait began this frame: it resumes in the next
                   "hook:PostRoutines", "a:LateUpdate", "n:LateUpdate", "hook:Render", "hook:PostRender",
                   "a:routine EndOfFrame", "hook:EndOfFrame", "d:OnDestroy"}));
}

TEST_F(FrameTest, FixedStepsFollowScaledTime) {
  struct Case {
    double frameSeconds;
    float timeScale;
    int frames;
    int steps;
  };
  const Case cases[] = {
      {0.05, 1, 20, 50},        // several steps in one frame
      {1.0 / 60.0, 1, 60, 50},  // frames shorter than a step: some frames have none
      {0.05, 0.5f, 20, 25},
      {0.05, 0, 20, 0},
  };
  for (const Case& c : cases) {
    engine::testing::TestWorld world(1, c.frameSeconds);
    FixedSteps() = 0;
    Time::timeScale = c.timeScale;
    world.Step(c.frames);
    EXPECT_EQ(FixedSteps(), c.steps) << c.frameSeconds << " s frames at scale " << c.timeScale;
    EXPECT_NEAR(Time::fixedTime, c.steps * Time::fixedDeltaTime, 1e-4);
  }
}

TEST_F(FrameTest, FixedStepSeesTheFixedDeltaAndUpdateTheFrameDelta) {
  engine::testing::TestWorld world(1, 0.05);
  GameObject::Create("t")->AddComponent<Tracer>();
  Time::timeScale = 0.5f;
  world.Step(2);
  EXPECT_FLOAT_EQ(Tracer::fixedDelta, Time::fixedDeltaTime);
  EXPECT_TRUE(Tracer::fixedFlagInFixed);
  EXPECT_FLOAT_EQ(Tracer::updateDelta, 0.025f);
  EXPECT_FALSE(Tracer::fixedFlagInUpdate);
}

TEST_F(FrameTest, SlowFrameRunsAtMostTheCapAndDropsTheRest) {
  engine::testing::TestWorld world(1, 1.0);  // one second a frame: fifty steps' worth
  world.Step();
  const int cap = EngineOptions{}.maxFixedStepsPerFrame;
  EXPECT_EQ(FixedSteps(), cap);
  EXPECT_NEAR(Time::fixedTime, cap * Time::fixedDeltaTime, 1e-5) << "fixed time skips what was dropped";

  // The backlog is gone: frames of one step each run one step each.
  FixedSteps() = 0;
  for (int i = 0; i < 10; ++i) Engine::Step(Time::fixedDeltaTime);
  EXPECT_EQ(FixedSteps(), 10);
}

TEST_F(FrameTest, CapComesFromTheBootOptions) {
  engine::testing::TestWorld world(1, 1.0);
  EngineOptions o;
  o.maxFixedStepsPerFrame = 3;
  Engine::Boot(o);
  world.Step(2);
  EXPECT_EQ(FixedSteps(), 6);
}

}  // namespace
