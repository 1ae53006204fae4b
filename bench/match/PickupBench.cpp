// The avatar's pickup costs on the real level: one arrival and departure in a comparison list
// of ten pickups in reach, and one ammunition search around the avatar with boxes in reach.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/BenchWorld.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Transform.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/match/loot/AmmoPickup.h"
#include "game/match/loot/HealthPickup.h"

using namespace engine;

namespace {

struct Reach : bench::BenchWorld {
  Reach() : BenchWorld("pickups") {
    if (!EnterOfflineArena()) return;
    world->Step();
    player = game::NetworkedPlayer::myPlayer.get();
    NavMeshHit hit;
    if (!player || !NavMesh::SamplePosition(Vector3(100, 0, -130), hit, 5, NavMesh::AllAreas)) return;
    player->transform().SetPosition(hit.position);
    for (int i = 0; i < 10; ++i) {
      game::HealthPickup* p = game::HealthPickup::Create();
      if (!p) return;
      p->Drop(hit.position + Vector3(0.3f * i, 0.3f, 0.5f), Quaternion::identity, false);
      health.push_back(p);
    }
    for (int i = 0; i < 5; ++i) {
      game::AmmoPickup* box = game::AmmoPickup::Create(game::GunType::SMG);
      if (!box) return;
      box->Drop(hit.position + Vector3(-0.3f * i, 0.3f, -0.5f), Quaternion::identity, false);
    }
    world->StepSeconds(2);
    // Full, so that every box found ends in the deny cue and none is taken.
    auto smg = std::make_shared<game::Gun::GunDescriptor>(game::Gun::DefaultDescriptor());
    smg->type = game::GunType::SMG;
    player->smgDescriptor = smg;
    player->smgAmmo = player->smgCapacity + player->smgBonusCapacity;
    for (std::size_t i = 1; i < health.size(); ++i) player->RegisterHealthPickupForComparison(health[i]);
    ready = player->proximalHealthPickups.size() == 9;
  }
  game::NetworkedPlayer* player = nullptr;
  std::vector<game::HealthPickup*> health;
  bool ready = false;
};

Reach& TheReach(benchmark::State& state) {
  static Reach reach;
  if (!reach.ready) state.SkipWithError("the arena did not come up");
  return reach;
}

void BM_ComparisonArrivalAndDeparture(benchmark::State& state) {
  Reach& r = TheReach(state);
  if (!r.ready) return;
  for (auto _ : state) {
    r.player->RegisterHealthPickupForComparison(r.health[0]);
    r.player->DeregisterHealthPickupForComparison(r.health[0]);
  }
}
BENCHMARK(BM_ComparisonArrivalAndDeparture);

void BM_AmmunitionSearch(benchmark::State& state) {
  Reach& r = TheReach(state);
  if (!r.ready) return;
  for (auto _ : state) r.player->TryGrabAmmo();
}
BENCHMARK(BM_AmmunitionSearch);

}  // namespace
