// Test worlds: each starts from every module's reset and fails its test if a reset leaves
// anything behind at the end.
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/app/Engine.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/hooks/FrameHooks.h"

namespace engine::testing {

TestWorld::TestWorld(std::uint64_t seed, double frameSeconds) : frameSeconds_(frameSeconds) {
  std::random_device rd;
  // Random parts in the name keep test processes running at once out of each other's directories.
  dataDir_ = std::filesystem::temp_directory_path() /
             ("marrowfell-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(dataDir_);
  // The overrides come before the reset and boot, so paths looked up during either already point
  // into the temporary directory.
  Paths::SetDataDirOverride(dataDir_);
  Paths::SetStateDirOverride(dataDir_ / "state");
  Paths::SetConfigDirOverride(dataDir_ / "config");
  FrameHooks::ResetModules();
  EngineOptions o;
  o.seed = seed;
  Engine::Boot(o);
}

TestWorld::~TestWorld() {
  // Leftovers are asked for after the reset, so only what the reset could not clear is reported.
  // ADD_FAILURE does not end the function, so the cleanup below still runs.
  FrameHooks::ResetModules();
  for (const std::string& left : FrameHooks::Leftovers()) ADD_FAILURE() << "the test left state behind: " << left;
  // With an error code, a failed removal does not throw a filesystem error out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
  Paths::SetDataDirOverride({});
  Paths::SetStateDirOverride({});
  Paths::SetConfigDirOverride({});
}

void TestWorld::Step(int frames) {
  for (int i = 0; i < frames; ++i) Engine::Step(frameSeconds_);
}

void TestWorld::StepSeconds(double seconds) {
  // The small slack absorbs rounding: sixty steps of 1/60 may sum to just under 1, which would
  // otherwise cost an extra frame.
  double end = Time::unscaledTime + seconds - 1e-9;
  while (Time::unscaledTime < end) Engine::Step(frameSeconds_);
}

}  // namespace engine::testing
