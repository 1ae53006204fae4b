// Job timing and kill semantics, frame by frame, on the headless engine.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "game/core/jobs/CoroutineManager.h"
#include "game/core/jobs/Job.h"

using namespace engine;
using game::CoroutineManager;
using game::Job;

namespace {

// The routines and callbacks below write here through references they keep across frames, so a
// Trace must outlive the frames in which its job can still run. The tests declare it before the
// job for that reason.
struct Trace {
  std::vector<std::string> steps;
  std::optional<bool> completed;  // the killed flag of the last callback
  int callbacks = 0;
};

Routine Instant(Trace& t) {
  t.steps.push_back("ran");
  co_return;
}

Routine WaitTen(Trace& t) {
  t.steps.push_back("start");
  co_await Seconds{10};
  t.steps.push_back("after wait");
}

// Records the frame number at each resumption, so a test can see both how many steps ran and in
// which frame.
Routine Frames(Trace& t, int n) {
  for (int i = 0; i < n; ++i) {
    t.steps.push_back("step " + std::to_string(Time::frameCount));
    co_await NextFrame{};
  }
}

Routine Child(Trace& t) {
  t.steps.push_back("child");
  co_await NextFrame{};
  t.steps.push_back("child end");
}

Routine Parent(Trace& t) {
  t.steps.push_back("parent");
  co_await Child(t);
  t.steps.push_back("parent end");
}

// Has to be called before the job ends, since a subscriber added later is not told about it. The
// callback count is kept apart from the flag so that a second report with the same flag is
// noticed.
void Watch(Job& job, Trace& t) {
  job.onComplete().Add([&t](bool killed) {
    t.completed = killed;
    ++t.callbacks;
  });
}

class JobTest : public ::testing::Test {
 protected:
  engine::testing::TestWorld world{3};
};

TEST_F(JobTest, RoutineThatEndsAtOnceCompletesOneFrameAfterStart) {
  Trace t;
  // With false the job waits for an explicit Start(); the tests that leave the argument out rely
  // on the job starting when it is constructed.
  Job job(Instant(t), false);
  Watch(job, t);
  job.Start();
  EXPECT_TRUE(job.running());
  EXPECT_TRUE(t.steps.empty()) << "the wrapped routine is not touched in the starting frame";
  world.Step();
  EXPECT_EQ(t.steps, std::vector<std::string>{"ran"});
  EXPECT_FALSE(job.running());
  // Comparing the optional with false fails both for a killed job and for a callback that never
  // came.
  EXPECT_EQ(t.completed, false);
  world.Step(3);
  EXPECT_EQ(t.callbacks, 1);
}

TEST_F(JobTest, OneStepOfTheWrappedRoutinePerResumption) {
  Trace t;
  // The starting frame is the idle one, so with start frame s the three steps fall on s + 1, s + 2
  // and s + 3. Five frames leave room for the job to notice the end.
  const int startFrame = Time::frameCount;
  Job job = Job::Make(Frames(t, 3));
  world.Step(5);
  const auto f = [&](int k) { return "step " + std::to_string(startFrame + k); };
  EXPECT_EQ(t.steps, (std::vector<std::string>{f(1), f(2), f(3)}));
  EXPECT_FALSE(job.running());
}

TEST_F(JobTest, KillDuringAWaitReportsWhenTheWaitIsOver) {
  Trace t;
  Job job(WaitTen(t));
  Watch(job, t);
  // The kill comes about one second into a ten-second wait. The next check is at about 9.5 s,
  // still inside the wait, and the last at about 10.5 s, just past it.
  world.StepSeconds(1);
  job.Kill();
  EXPECT_FALSE(job.running());
  world.StepSeconds(8.5);
  EXPECT_FALSE(t.completed.has_value()) << "a kill never interrupts a wait";
  world.StepSeconds(1);
  EXPECT_EQ(t.completed, true);
  EXPECT_EQ(t.steps, std::vector<std::string>{"start"}) << "no step after the kill";
}

TEST_F(JobTest, KillBeforeTheIdleFrameReportsWithoutAnyStep) {
  Trace t;
  Job job(WaitTen(t));
  Watch(job, t);
  // No frame has passed since the constructor started the job, so the kill falls within its idle
  // frame and not even the first step may run.
  job.Kill();
  world.Step();
  EXPECT_EQ(t.completed, true);
  EXPECT_TRUE(t.steps.empty());
}

TEST_F(JobTest, KilledJobStartedAgainStepsOnAndStillReportsKilled) {
  Trace t;
  Job job(WaitTen(t));
  Watch(job, t);
  world.Step();
  job.Kill();
  world.StepSeconds(10.1);
  ASSERT_EQ(t.callbacks, 1);
  // The restart goes on with the same routine where it stopped, after its wait, instead of from
  // the top. The earlier kill still counts, so the second report says killed although the routine
  // ran to its end.
  job.Start();
  world.Step(2);
  EXPECT_EQ(t.steps, (std::vector<std::string>{"start", "after wait"}));
  EXPECT_EQ(t.callbacks, 2);
  EXPECT_EQ(t.completed, true);
}

TEST_F(JobTest, SubscribersAddedAfterTheEndOrRemovedAreNotCalled) {
  Trace early, late;
  Job job(Instant(early));
  const auto token = job.onComplete().Add([&](bool) { ++early.callbacks; });
  job.onComplete().Remove(token);
  world.Step(2);
  job.onComplete().Add([&](bool) { ++late.callbacks; });
  // Killing a job that has already ended must not report again; otherwise the late subscriber
  // would be called here.
  job.Kill();
  world.Step(2);
  EXPECT_EQ(early.callbacks, 0);
  EXPECT_EQ(late.callbacks, 0);
}

TEST_F(JobTest, NestedRoutinesRunInsideTheJob) {
  Trace t;
  Job job(Parent(t));
  Watch(job, t);
  world.Step(4);
  // The order shows that the parent stays suspended until the child has finished, across the
  // child's own frame of waiting.
  EXPECT_EQ(t.steps, (std::vector<std::string>{"parent", "child", "child end", "parent end"}));
  EXPECT_EQ(t.completed, false);
}

TEST_F(JobTest, SceneLoadEndsJobsSilentlyAndTheNextJobGetsANewHost) {
  SceneManager::RegisterScene("JobsNext", [] {});
  Trace t;
  Job job(WaitTen(t));
  Watch(job, t);
  world.Step();
  CoroutineManager* firstHost = CoroutineManager::instance();
  ASSERT_NE(firstHost, nullptr);
  // The Ref turns false when its object is destroyed. The raw pointer must not be used after the
  // scene load.
  engine::Ref<CoroutineManager> first(firstHost);
  SceneManager::LoadScene("JobsNext");
  world.Step();
  EXPECT_FALSE(first) << "the host dies with its scene";
  // Eleven seconds is longer than the ten-second wait, so a routine that had survived the load
  // would have reported by now.
  world.StepSeconds(11);
  EXPECT_EQ(t.callbacks, 0);
  EXPECT_TRUE(job.running()) << "a job whose host died stays running";

  Trace t2;
  Job next(Instant(t2));
  Watch(next, t2);
  EXPECT_NE(CoroutineManager::instance(), nullptr);
  world.Step();
  EXPECT_EQ(t2.completed, false);
}

// The lookup must return a host that is already in the scene rather than make a second one, and
// must give the same answer when asked again.
TEST_F(JobTest, HostIsFoundByTypeBeforeOneIsCreated) {
  GameObject* g = GameObject::Create("Scene host");
  auto* host = g->AddComponent<CoroutineManager>();
  EXPECT_EQ(CoroutineManager::instance(), host);
  EXPECT_EQ(CoroutineManager::instance(), host);
}

TEST_F(JobTest, StartAsCoroutineWaitsForTheJob) {
  Trace t;
  Job job(Frames(t, 2), false);
  bool after = false;
  GameObject* g = GameObject::Create("caller");
  auto* caller = g->AddComponent<CoroutineManager>();
  // The job and the flag are parameters, not captures: a coroutine keeps its parameters in its own
  // frame, while captures live in the lambda object, which may be gone before the routine resumes.
  // The job is passed as a copy, yet line by line it drives the same run that the original handle
  // reports on.
  auto outer = [](Job j, bool& flag) -> Routine {
    co_await j.StartAsCoroutine();
    flag = true;
  };
  caller->StartCoroutine(outer(job, after));
  EXPECT_TRUE(job.running());
  // After two frames the inner routine may have made both its steps, but the job has not yet
  // reported its end, so the caller must still be waiting.
  world.Step(2);
  EXPECT_FALSE(after);
  world.Step(2);
  EXPECT_TRUE(after);
  EXPECT_EQ(t.steps.size(), 2u);
}

}  // namespace
