// The arena's loot costs on the real level: one walkable search (all floors, and outdoors with
// its door ray), and the per-frame step of every pickup a match leaves lying (323 of them: the
// loot areas' and the most extra drops).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/net/Net.h"
#include "engine/testing/TestWorld.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/match/loot/HealthPickup.h"
#include "game/match/world/Arena.h"

using namespace engine;

namespace {

struct Level {
  Level() {
    Debug::quiet = true;
    std::random_device rd;
    stateDir = std::filesystem::temp_directory_path() / ("mf-loot-bench-" + std::to_string(rd()));
    Paths::SetStateDirOverride(stateDir);
    world = std::make_unique<engine::testing::TestWorld>(1);
    Paths::SetStateDirOverride(stateDir);
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    auto* factory = GameObject::Create("PrefabFactory")->AddComponent<game::PrefabFactory>();
    factory->LoadCatalogue("catalogue.json", nullptr);
    Object::DontDestroyOnLoad(&factory->gameObject());
    NetClient& c = net::DefaultClient();
    c.SetOfflineMode(true);
    c.CreateRoom("");
    if (!world->LoadScene("battleMap2")) return;
    world->Step();
    arena = game::Arena::Current();
    if (!arena) return;
    for (int i = 0; i < 323; ++i) {
      game::HealthPickup* p = game::HealthPickup::Create();
      if (!p) return;
      Vector3 at;
      Quaternion rot;
      arena->RandomDropPose(false, at, rot);
      p->Drop(at, rot, false);
      pickups.push_back(p);
    }
    world->StepSeconds(4);
    ready = true;
  }
  ~Level() {
    net::DefaultClient().Reset();
    world.reset();
    Paths::SetStateDirOverride({});
    Paths::SetAssetDir({});
    std::error_code ec;
    std::filesystem::remove_all(stateDir, ec);
  }
  std::filesystem::path stateDir;
  std::unique_ptr<engine::testing::TestWorld> world;
  game::Arena* arena = nullptr;
  std::vector<game::WorldPickup*> pickups;
  bool ready = false;
};

Level& TheLevel(benchmark::State& state) {
  static Level level;
  if (!level.ready) state.SkipWithError("the arena did not come up");
  return level;
}

void BM_WalkableSearch(benchmark::State& state) {
  Level& l = TheLevel(state);
  if (!l.ready) return;
  const bool outdoor = state.range(0) != 0;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(0, 1);
  Vector2 c;
  for (auto _ : state) {
    Vector3 p = l.arena->NormalizedPositionToWalkablePosition(Vector2(u(rng), u(rng)), c, outdoor);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_WalkableSearch)->Arg(0)->Arg(1);

void BM_LyingPickupsOneFrame(benchmark::State& state) {
  Level& l = TheLevel(state);
  if (!l.ready) return;
  for (auto _ : state)
    for (game::WorldPickup* p : l.pickups) p->Update();
  state.counters["pickups"] = static_cast<double>(l.pickups.size());
}
BENCHMARK(BM_LyingPickupsOneFrame);

}  // namespace
