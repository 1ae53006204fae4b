// Test worlds start and end with every module reset, and fail a test whose state outlives that.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Time.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/testing/TestWorld.h"

using engine::testing::TestWorld;

namespace isolation {

// An object no scene owns, kept by a static as a careless module would.
class Stray : public engine::Object {
 public:
  Stray() = default;
};
// Returns the slot by reference, so a test can fill it and empty it again. Being static, it
// outlives each TestWorld.
std::unique_ptr<Stray>& Kept() {
  static std::unique_ptr<Stray> kept;
  return kept;
}

// A module whose reset forgets half of its state.
struct Forgetful {
  int cleared = 0;
  int forgotten = 0;
};
Forgetful& Module() {
  static Forgetful m;
  return m;
}
// The registration runs during static initialisation, before the first test. The first function
// resets the module; the second reports what is left, and an empty string means nothing is.
[[maybe_unused]] const bool registered = engine::FrameHooks::OnReset(
    "forgetful", [] { Module().cleared = 0; },
    [] { return Module().forgotten ? std::to_string(Module().forgotten) + " entries" : std::string(); });

// It does not end by itself, so it stays scheduled until something stops it.
engine::Routine Forever() {
  for (;;) co_await engine::NextFrame{};
}

struct Looper : engine::Behaviour {};

TEST(TestWorldIsolation, ObjectKeptOutsideTheWorldFailsTheTest) {
  // The failure is raised when the world is destroyed at the end of the block, so the world has to
  // live inside it. The macro passes only if there is exactly one failure and its message contains
  // the given text.
  EXPECT_NONFATAL_FAILURE(
      {
        TestWorld world;
        Kept() = std::make_unique<Stray>();
      },
      "scene: 1 object still alive outside the world (one is isolation::Stray)");
  // Without this, the object would still be alive in later tests and fail them as well.
  Kept().reset();
}

TEST(TestWorldIsolation, ModuleStateTheResetMissesFailsTheTestNamingTheModule) {
  EXPECT_NONFATAL_FAILURE(
      {
        TestWorld world;
        Module().cleared = 3;
        Module().forgotten = 2;
      },
      "forgetful: 2 entries");
  // The reset did run and cleared the 3, so the report concerns only the 2 it does not touch.
  EXPECT_EQ(Module().cleared, 0);
  // No reset clears this field, so the test has to.
  Module().forgotten = 0;
}

TEST(TestWorldIsolation, NextWorldStartsWithNothingThePreviousLeft) {
  {
    TestWorld world;
    auto* host = engine::GameObject::Create("Host");
    engine::Object::DontDestroyOnLoad(host);
    // The object is exempt from scene unloading and its coroutine has no end, so only the world's
    // teardown can remove them.
    host->AddComponent<Looper>()->StartCoroutine(Forever());
    engine::RoutineScheduler::Start(Forever(), 0);  // owned by nothing
    engine::Time::timeScale = 0.25f;
    engine::Object::Destroy(engine::GameObject::Create("Later"), 5);
    world.Step(3);
  }
  // Created after the first world is gone, so the checks see what one teardown and one fresh start
  // leave: no objects, no routines, and time back at its defaults.
  TestWorld next;
  EXPECT_EQ(engine::World::objectCount(), 0u);
  EXPECT_EQ(engine::ObjectTable::liveCount(), 0u);
  EXPECT_EQ(engine::RoutineScheduler::Count(), 0u);
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
  EXPECT_EQ(engine::Time::frameCount, 0);
}

}  // namespace isolation
