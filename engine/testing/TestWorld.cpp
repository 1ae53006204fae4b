#include "engine/testing/TestWorld.h"

#include <random>

#include "engine/app/Engine.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/FrameHooks.h"

namespace engine::testing {

TestWorld::TestWorld(std::uint64_t seed, double frameSeconds) : frameSeconds_(frameSeconds) {
  std::random_device rd;
  dataDir_ = std::filesystem::temp_directory_path() / ("marrowfell-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(dataDir_);
  Paths::SetDataDirOverride(dataDir_);
  Paths::SetStateDirOverride(dataDir_ / "state");
  Paths::SetConfigDirOverride(dataDir_ / "config");
  World::Clear();
  RoutineScheduler::StopAll();
  FrameHooks::ResetModules();
  EngineOptions o;
  o.seed = seed;
  Engine::Boot(o);
}

TestWorld::~TestWorld() {
  RoutineScheduler::StopAll();
  World::Clear();
  FrameHooks::ResetModules();
  SceneManager::Reset();
  Time::Reset();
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
  double end = Time::unscaledTime + seconds - 1e-9;
  while (Time::unscaledTime < end) Engine::Step(frameSeconds_);
}

}  // namespace engine::testing
