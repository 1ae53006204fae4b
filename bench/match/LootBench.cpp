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
#include "bench/support/BenchWorld.h"
#include "engine/testing/TestWorld.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/match/loot/HealthPickup.h"
#include "game/match/world/Arena.h"

using namespace engine;

namespace {

struct Level : bench::BenchWorld {
  Level() : BenchWorld("loot") {
    if (!EnterOfflineArena()) return;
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
