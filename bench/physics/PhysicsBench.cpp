// Physics costs on a field of static boxes: batches of 1,000 mixed ray casts and of sphere
// casts, and one simulation step with resting and moving bodies.
#include <benchmark/benchmark.h>

#include <random>

#include "bench/physics/RayBatch.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

constexpr int kObstacles = 10;
const Bounds kField(Vector3(0, 2, 0), Vector3(120, 4, 120));

// Walls and crates: `count` boxes of mixed sizes and turns, a quarter of them on layer 10, and a
// floor under everything.
void BuildField(int count, std::uint32_t seed = 3) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  GameObject* floor = GameObject::Create("floor");
  floor->transform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->size = {130, 1, 130};
  for (int i = 0; i < count; ++i) {
    GameObject* g = GameObject::Create("box");
    Vector3 size{0.5f + 6 * unit(rng), 0.5f + 3 * unit(rng), 0.5f + 6 * unit(rng)};
    g->transform().SetPositionAndRotation({(unit(rng) - 0.5f) * 120, size.y * 0.5f, (unit(rng) - 0.5f) * 120},
                                          Quaternion::Euler(0, 360 * unit(rng), 0));
    g->SetLayer(i % 4 == 0 ? kObstacles : 0);
    g->AddComponent<BoxCollider>()->size = size;
  }
}

void BM_RayBatch(benchmark::State& state) {
  engine::testing::TestWorld world(1);
  BuildField(static_cast<int>(state.range(0)));
  world.StepSeconds(0.1);  // a few steps: the freshly built world has settled
  auto batch = bench::MakeRayBatch(kField, 1000);
  int hits = 0;
  for (auto _ : state) hits = bench::CastRayBatch(batch, 1 << kObstacles);
  state.counters["hits"] = hits;
  state.counters["us_per_ray"] = benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}
BENCHMARK(BM_RayBatch)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// 1,000 sphere casts of radius 0.3 over 300 boxes.
void BM_SphereCastBatch(benchmark::State& state) {
  engine::testing::TestWorld world(1);
  BuildField(300);
  world.StepSeconds(0.1);
  auto batch = bench::MakeRayBatch(kField, 1000, 7, 1.0f);
  for (auto _ : state) benchmark::DoNotOptimize(bench::CastRayBatch(batch, 1 << kObstacles));
}
BENCHMARK(BM_SphereCastBatch)->Unit(benchmark::kMicrosecond);

// Queries while some colliders keep moving (their transforms are re-read before each query).
void BM_RayBatchWithMovers(benchmark::State& state) {
  engine::testing::TestWorld world(1);
  BuildField(300);
  std::vector<GameObject*> movers;
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* g = GameObject::Create("mover");
    g->AddComponent<SphereCollider>()->radius = 0.4f;
    g->AddComponent<Rigidbody>()->isKinematic = true;
    movers.push_back(g);
  }
  world.StepSeconds(0.1);  // a few steps: the freshly built world has settled
  auto batch = bench::MakeRayBatch(kField, 1000);
  float t = 0;
  for (auto _ : state) {
    t += 0.01f;
    for (std::size_t i = 0; i < movers.size(); ++i)
      movers[i]->transform().SetPosition({std::sin(t + i) * 50, 1, std::cos(t + i) * 50});
    benchmark::DoNotOptimize(bench::CastRayBatch(batch, 1 << kObstacles));
  }
}
BENCHMARK(BM_RayBatchWithMovers)->Arg(30)->Unit(benchmark::kMicrosecond);

// The worst case for change tracking: one collider moves before every single ray, so each query
// first looks over all `range(0)` boxes' stamps.
void BM_RayAfterEachMove(benchmark::State& state) {
  engine::testing::TestWorld world(1);
  BuildField(static_cast<int>(state.range(0)));
  GameObject* mover = GameObject::Create("mover");
  mover->AddComponent<SphereCollider>()->radius = 0.4f;
  mover->AddComponent<Rigidbody>()->isKinematic = true;
  world.StepSeconds(0.1);
  auto batch = bench::MakeRayBatch(kField, 1000);
  float t = 0;
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    RaycastHit hit;
    for (const bench::RayQuery& q : batch) {
      t += 0.01f;
      mover->transform().SetPosition({std::sin(t) * 50, 1, std::cos(t) * 50});
      hits += Physics::Raycast(q.origin, q.direction, hit, q.distance);
    }
  }
  state.counters["hits"] = hits;
}
BENCHMARK(BM_RayAfterEachMove)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One fixed step over 300 boxes with `range(0)` resting pickups and `range(1)` grenades
// bouncing among them (thrown up again every 2 s).
void BM_Step(benchmark::State& state) {
  engine::testing::TestWorld world(1);
  BuildField(300);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(-55.0f, 55.0f);
  std::vector<Rigidbody*> pickups;
  while (static_cast<int>(pickups.size()) < state.range(0)) {
    Vector3 at{unit(rng), 0.25f, unit(rng)};
    if (!Physics::OverlapSphere(at + Vector3(0, 0.3f, 0), 0.45f).empty()) continue;  // on open floor only
    GameObject* g = GameObject::Create("pickup");
    g->transform().SetPosition(at);
    g->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    pickups.push_back(g->AddComponent<Rigidbody>());
  }
  world.StepSeconds(5);
  std::vector<Rigidbody*> balls;
  for (int i = 0; i < state.range(1); ++i) {
    GameObject* g = GameObject::Create("grenade");
    g->transform().SetPosition({unit(rng), 3, unit(rng)});
    g->AddComponent<SphereCollider>()->radius = 0.1f;
    balls.push_back(g->AddComponent<Rigidbody>());
  }
  world.Step(2);
  int n = 0;
  for (auto _ : state) {
    if (++n % 100 == 0)
      for (Rigidbody* b : balls) b->SetVelocity({0, 6, 0});
    Physics::Simulate(0.02f);
  }
  int asleep = 0;
  for (Rigidbody* p : pickups) asleep += p->IsSleeping();
  state.counters["asleep"] = asleep;
}
BENCHMARK(BM_Step)->Args({0, 0})->Args({200, 0})->Args({0, 20})->Args({200, 20})->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Doors and closing walls: `range(0)` pieces of scenery (no body) slide a little before every
// step among 60 resting pickups, so each move wakes whatever its old or new box meets.
void BM_StepWithMovingScenery(benchmark::State& state) {
  engine::testing::TestWorld world(1);
  BuildField(300);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(-55.0f, 55.0f);
  for (int placed = 0; placed < 60;) {
    Vector3 at{unit(rng), 0.25f, unit(rng)};
    if (!Physics::OverlapSphere(at + Vector3(0, 0.3f, 0), 0.45f).empty()) continue;
    GameObject* g = GameObject::Create("pickup");
    g->transform().SetPosition(at);
    g->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    g->AddComponent<Rigidbody>();
    ++placed;
  }
  std::vector<GameObject*> doors;
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* g = GameObject::Create("door");
    g->transform().SetPosition({unit(rng), 1.5f, unit(rng)});
    g->AddComponent<BoxCollider>()->size = {2, 3, 0.2f};
    doors.push_back(g);
  }
  world.StepSeconds(5);
  float t = 0;
  for (auto _ : state) {
    t += 0.02f;
    for (std::size_t i = 0; i < doors.size(); ++i) {
      Vector3 p = doors[i]->transform().position();
      doors[i]->transform().SetPosition({p.x + std::sin(t + static_cast<float>(i)) * 0.05f, p.y, p.z});
    }
    Physics::Simulate(0.02f);
  }
}
BENCHMARK(BM_StepWithMovingScenery)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
