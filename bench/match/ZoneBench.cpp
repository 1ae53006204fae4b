// The play zone's cost: one frame of a shrinking zone's step, and the queries fourteen
// combatants make of it each frame (inside, closest point inside, damage and volume).
#include <benchmark/benchmark.h>

#include "engine/core/Debug.h"
#include "engine/core/Vector3.h"
#include "engine/testing/TestWorld.h"
#include "game/match/world/PlayAreaWall.h"

using namespace engine;
using game::PlayAreaWall;

namespace {

void BM_ZoneShrinkFrame(benchmark::State& state) {
  Debug::quiet = true;
  engine::testing::TestWorld world(1);
  PlayAreaWall* z = GameObject::Create("PlayAreaWall")->AddComponent<PlayAreaWall>();
  world.Step();
  for (auto _ : state) {
    // Keeps the zone mid-shrink however long the benchmark runs.
    z->remainingTimeToStart = 0;
    z->lastRadius = 120;
    z->nextRadius = 80;
    z->timeToShrink = 30;
    z->remainingTimeToShrink = 15;
    world.Step();
  }
  PlayAreaWall::ResetStatics();
}
BENCHMARK(BM_ZoneShrinkFrame);

void BM_ZoneQueriesFourteen(benchmark::State& state) {
  PlayAreaWall::ResetStatics();
  PlayAreaWall::playZoneActive = PlayAreaWall::safeZoneActive = true;
  PlayAreaWall::playZoneCenter = Vector3(10, 0, 10);
  PlayAreaWall::playZoneRadius = 60;
  PlayAreaWall::safeZoneRadius = 30;
  Vector3 points[14];
  for (int i = 0; i < 14; ++i) points[i] = Vector3(static_cast<float>(i * 9 - 60), 0, static_cast<float>(i * 7 - 40));
  for (auto _ : state) {
    for (const Vector3& p : points) {
      float damage, volume;
      benchmark::DoNotOptimize(PlayAreaWall::IsInArea(p, false));
      benchmark::DoNotOptimize(PlayAreaWall::ClosestInside(p, true));
      PlayAreaWall::DamageAndVolume(p, damage, volume);
      benchmark::DoNotOptimize(damage + volume);
    }
  }
  PlayAreaWall::ResetStatics();
}
BENCHMARK(BM_ZoneQueriesFourteen);

}  // namespace
