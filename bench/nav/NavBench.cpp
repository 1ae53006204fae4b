// Navigation and physics costs on the arena (battleMap2): building its mesh cold and from the
// cache, 1,000 mixed physics rays against its colliders, 1,000 nearest-point samples, 1,000
// surface rays, 100 paths across the map, and fourteen agents walking it for ten seconds.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "bench/physics/RayBatch.h"
#include "engine/core/Paths.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBaker.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/OffMeshLink.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

constexpr int kOutdoorMask = 14736;
constexpr float kInf = std::numeric_limits<float>::infinity();

// One loaded arena for every benchmark, with its cache in a temporary state folder.
struct Arena {
  Arena() {
    std::random_device rd;
    stateDir = std::filesystem::temp_directory_path() / ("mf-nav-bench-" + std::to_string(rd()));
    Paths::SetStateDirOverride(stateDir);
    world = std::make_unique<engine::testing::TestWorld>(1);
    loaded = world->LoadScene("battleMap2") && NavMesh::isBuilt();
    world->Step(2);
  }
  ~Arena() {
    world.reset();
    Paths::SetStateDirOverride({});
    std::error_code ec;
    std::filesystem::remove_all(stateDir, ec);
  }
  std::filesystem::path stateDir;
  std::unique_ptr<engine::testing::TestWorld> world;
  bool loaded = false;
};

Arena& TheArena(benchmark::State& state) {
  static Arena arena;
  if (!arena.loaded) state.SkipWithError("battleMap2 did not load");
  return arena;
}

Vector3 RandomMapPoint(std::mt19937& rng, float y0, float y1) {
  std::uniform_real_distribution<float> xz(-198, 198), y(y0, y1);
  return {xz(rng), y(rng), xz(rng)};
}

void BM_ArenaMeshBuildCold(benchmark::State& state) {
  TheArena(state);
  NavMeshSource source;
  std::vector<Ref<OffMeshLink>> links;
  NavMeshBaker::Gather(source, links);
  NavMeshBuildSettings settings = NavMeshBaker::settings;
  settings.threads = static_cast<int>(state.range(0));  // 0: the machine's, at most 8
  for (auto _ : state) {
    NavMeshData data;
    std::string err;
    if (!NavMeshBuilder::Build(source, settings, data, err)) state.SkipWithError(err.c_str());
    benchmark::DoNotOptimize(data.tiles.size());
  }
  state.counters["triangles"] = source.triangleCount();
}
BENCHMARK(BM_ArenaMeshBuildCold)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole scene-load step: gather colliders, hash, build, install (no cache).
void BM_ArenaBakeCold(benchmark::State& state) {
  TheArena(state);
  NavMeshBaker::useCache = false;
  for (auto _ : state) NavMeshBaker::BuildFromScene();
  NavMeshBaker::useCache = true;
  state.counters["polygons"] = NavMesh::polygonCount();
  state.counters["tiles"] = NavMesh::tileCount();
}
BENCHMARK(BM_ArenaBakeCold)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same step when the cache holds the mesh: gather, hash, read the file, install.
void BM_ArenaBakeFromCache(benchmark::State& state) {
  TheArena(state);
  NavMeshBaker::BuildFromScene();  // makes sure the file exists
  for (auto _ : state) NavMeshBaker::BuildFromScene();
  state.counters["fromCache"] = NavMeshBaker::lastReport().fromCache;
  state.counters["gather_ms"] = NavMeshBaker::lastReport().gatherMs;
}
BENCHMARK(BM_ArenaBakeFromCache)->Unit(benchmark::kMillisecond);

void BM_ArenaPhysicsRays1000(benchmark::State& state) {
  TheArena(state);
  const auto batch = bench::MakeRayBatch(Bounds(Vector3(0, 2, 0), Vector3(396, 4, 396)), 1000);
  int hits = 0;
  for (auto _ : state) hits = bench::CastRayBatch(batch, 1 << 10);
  state.counters["hits"] = hits;
}
BENCHMARK(BM_ArenaPhysicsRays1000)->Unit(benchmark::kMicrosecond);

// Samples as the game asks for them: half near the floor within a short distance (movement,
// footsteps), the rest from anywhere on the map with no limit, a third of those outdoors only.
void BM_ArenaSamples1000(benchmark::State& state) {
  TheArena(state);
  std::mt19937 rng(5);
  struct Q {
    Vector3 p;
    float distance;
    int mask;
  };
  std::vector<Q> qs;
  for (int i = 0; i < 1000; ++i) {
    if (i % 2 == 0) qs.push_back({RandomMapPoint(rng, 0, 1.5f), 2.0f, NavMesh::AllAreas});
    else qs.push_back({RandomMapPoint(rng, 0, 5), kInf, i % 3 == 0 ? kOutdoorMask : NavMesh::AllAreas});
  }
  int found = 0;
  for (auto _ : state) {
    found = 0;
    NavMeshHit hit;
    for (const Q& q : qs) found += NavMesh::SamplePosition(q.p, hit, q.distance, q.mask);
  }
  state.counters["found"] = found;
}
BENCHMARK(BM_ArenaSamples1000)->Unit(benchmark::kMicrosecond);

void BM_ArenaSurfaceRays1000(benchmark::State& state) {
  TheArena(state);
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> angle(0, 6.2831853f), length(1, 20);
  std::vector<std::pair<Vector3, Vector3>> rays;
  while (rays.size() < 1000) {
    NavMeshHit hit;
    if (!NavMesh::SamplePosition(RandomMapPoint(rng, 0, 1), hit, 2, NavMesh::AllAreas)) continue;
    const float a = angle(rng), l = length(rng);
    rays.emplace_back(hit.position, hit.position + Vector3(std::cos(a), 0, std::sin(a)) * l);
  }
  int blocked = 0;
  for (auto _ : state) {
    blocked = 0;
    NavMeshHit hit;
    for (auto& [a, b] : rays) blocked += NavMesh::Raycast(a, b, hit, NavMesh::AllAreas);
  }
  state.counters["blocked"] = blocked;
}
BENCHMARK(BM_ArenaSurfaceRays1000)->Unit(benchmark::kMicrosecond);

// From the southern third of the map to the northern third: over a bridge or a link each time.
void BM_ArenaPaths100(benchmark::State& state) {
  TheArena(state);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> x(-195, 195), south(-195, -80), north(60, 195);
  std::vector<std::pair<Vector3, Vector3>> pairs;
  while (pairs.size() < 100) {
    NavMeshHit a, b;
    if (!NavMesh::SamplePosition({x(rng), 0, south(rng)}, a, 3, NavMesh::AllAreas) ||
        !NavMesh::SamplePosition({x(rng), 0, north(rng)}, b, 3, NavMesh::AllAreas))
      continue;
    pairs.emplace_back(a.position, b.position);
  }
  int complete = 0;
  std::size_t corners = 0;
  for (auto _ : state) {
    complete = 0;
    corners = 0;
    NavMeshPath path;
    for (auto& [a, b] : pairs) {
      complete += NavMesh::CalculatePath(a, b, NavMesh::AllAreas, path) &&
                  path.status == NavMeshPathStatus::PathComplete;
      corners += path.corners.size();
    }
  }
  state.counters["complete"] = complete;
  state.counters["corners"] = static_cast<double>(corners);
}
BENCHMARK(BM_ArenaPaths100)->Unit(benchmark::kMicrosecond);

// Fourteen agents simulated as the bots drive them (the owner moves the object), each walking
// to a point up to 40 m away and given a new one on arrival; 600 steps of a 60 Hz frame.
void BM_ArenaAgentsWalk(benchmark::State& state) {
  TheArena(state);
  constexpr int kAgents = 14;
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < kAgents; ++i) {
    GameObject* g = GameObject::Create("BenchAgent");
    NavMeshAgent* a = g->AddComponent<NavMeshAgent>();
    a->updatePosition = false;
    a->updateRotation = false;
    agents.push_back(a);
  }
  auto pointNear = [](std::mt19937& rng, const Vector3& around, float radius) {
    std::uniform_real_distribution<float> d(-radius, radius);
    for (;;) {
      NavMeshHit hit;
      const Vector3 p = around + Vector3(d(rng), 0, d(rng));
      if (NavMesh::SamplePosition(p, hit, 3, NavMesh::AllAreas)) return hit.position;
    }
  };
  int arrivals = 0;
  for (auto _ : state) {
    std::mt19937 rng(17);
    arrivals = 0;
    for (NavMeshAgent* a : agents) {
      a->Warp(pointNear(rng, Vector3::zero, 180));
      a->SetDestination(pointNear(rng, a->nextPosition(), 40));
    }
    for (int frame = 0; frame < 600; ++frame) {
      NavMeshAgent::UpdateAll(1.0f / 60);
      for (NavMeshAgent* a : agents)
        if (!a->hasPath() || Vector3::Distance(a->nextPosition(), a->destination()) < 0.5f) {
          ++arrivals;
          a->SetDestination(pointNear(rng, a->nextPosition(), 40));
        }
    }
  }
  for (NavMeshAgent* a : agents) Object::DestroyImmediate(&a->gameObject());
  state.counters["arrivals"] = arrivals;
}
BENCHMARK(BM_ArenaAgentsWalk)->Unit(benchmark::kMillisecond);

}  // namespace
