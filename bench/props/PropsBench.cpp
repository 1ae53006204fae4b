// The periphery's per-frame work on the arena with fourteen avatars: every door's sphere check
// and every roof's box test, and one steering tracer's target search.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/nav/NavMesh.h"
#include "engine/net/Net.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "bench/support/BenchWorld.h"
#include "engine/testing/TestWorld.h"
#include "game/bots/AIPlayer.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/weapons/HomingTracer.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/match/MatchManager.h"
#include "game/match/world/RoofTrigger.h"
#include "game/match/world/SlidingDoor.h"

using namespace engine;

namespace {

// Times single calls into a populated arena that is built once and shared by both benchmarks. The
// set-up enters the arena, marks the match as started, spawns bots, lets ten frames pass and then
// collects the doors and roofs. The timed loops call the components directly and never step the
// world, so only the calls themselves are measured.
constexpr int kAvatars = 14;

// The constructor returns early when a stage fails, which leaves ready false and the later members
// empty or null. Check ready before using them.
struct Range : bench::BenchWorld {
  Range() : BenchWorld("props") {
    if (!EnterOfflineArena()) return;
    world->Step();
    if (auto* m = game::MatchManager::Instance()) m->matchStarted = true;
    Templates::Register("Bench/PropsBot", [](GameObject& g) {
      g.SetLayer(LayerMask::NameToLayer("Players"));
      g.AddComponent<NetworkView>();
      auto* col = g.AddComponent<CapsuleCollider>();
      // Half the height of 1.8, so the capsule spans 0 to 1.8 above the object's origin and the
      // bot stands on its spawn point.
      col->center = Vector3(0, 0.9f, 0);
      col->radius = 0.35f;
      col->height = 1.8f;
      g.AddComponent<game::AIPlayer>();
    });
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> xz(-12, 12);
    // Starts at 1, so 13 bots are spawned here; the fourteenth avatar is not made by this loop.
    for (int i = 1; i < kAvatars; ++i) {
      NavMeshHit hit;
      // Moves the random point onto the navmesh, with no limit on how far away the nearest spot
      // may be. The fixed seed draws the same points in each run.
      NavMesh::SamplePosition(Vector3(xz(rng), 0, xz(rng)), hit, Mathf::Infinity, NavMesh::AllAreas);
      GameObject* g = net::DefaultClient().InstantiateRoomObject("Bench/PropsBot", hit.position, Quaternion::identity);
      // A failed instantiation and a missing component both end up as null here, and either one
      // abandons the set-up.
      auto* p = g ? g->GetComponent<game::AIPlayer>() : nullptr;
      if (!p) return;
      p->SetSpawnPosition(hit.position);
      p->DoSpawn();
    }
    world->Step(10);
    GameObject* t = GameObject::Create("BenchTracer");
    t->AddComponent<SphereCollider>()->radius = 0.1f;
    tracer = t->AddComponent<game::HomingTracer>();
    // Outside the square from -12 to 12 in which the bots' points are drawn.
    t->transform().SetPosition(Vector3(0, 1, -14));
    doors = FindObjectsOfType<game::SlidingDoor>();
    roofs = FindObjectsOfType<game::RoofTrigger>();
    // Set last, after the tracer exists, so a true value also means that tracer is not null.
    ready = !doors.empty() && !roofs.empty();
  }
  game::HomingTracer* tracer = nullptr;
  std::vector<game::SlidingDoor*> doors;
  std::vector<game::RoofTrigger*> roofs;
  bool ready = false;
};

Range& TheRange(benchmark::State& state) {
  // Built on the first call, before that benchmark's loop starts, and kept until the process ends.
  // When it is not ready, the error makes the caller's loop run zero times, so the null tracer is
  // never touched.
  static Range range;
  if (!range.ready) state.SkipWithError("the arena did not come up");
  return range;
}

void BM_DoorsAndRoofsOneFrame(benchmark::State& state) {
  Range& r = TheRange(state);
  for (auto _ : state) {
    for (auto* d : r.doors) d->Update();
    for (auto* f : r.roofs) f->Update();
  }
  state.counters["props"] = static_cast<double>(r.doors.size() + r.roofs.size());
}
BENCHMARK(BM_DoorsAndRoofsOneFrame);

void BM_SteeringTargetSearch(benchmark::State& state) {
  Range& r = TheRange(state);
  for (auto _ : state) {
    // Set again before each call, so every iteration searches from the same flag value whatever
    // the last search left there.
    r.tracer->firstTarget = true;
    r.tracer->AcquireTarget();
    benchmark::DoNotOptimize(r.tracer->target.get());
  }
}
BENCHMARK(BM_SteeringTargetSearch);

}  // namespace
