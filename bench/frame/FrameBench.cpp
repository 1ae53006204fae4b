// One headless frame with 2,000 objects, each with two behaviours: one that updates, one that
// keeps a routine running.
#include <benchmark/benchmark.h>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// The frame's own cost: a cheap Update.
struct Mover : Behaviour {
  Vector3 velocity{1, 0, 0.5f};
  void Update() override { transform().SetLocalPosition(transform().localPosition() + velocity * Time::deltaTime); }
};

// The same with a rotation built from Euler angles each frame (trigonometry per object).
struct Spinner : Behaviour {
  float angle = 0;
  void Update() override {
    angle += 90.0f * Time::deltaTime;
    transform().SetLocalRotation(Quaternion::Euler(0, angle, 0));
  }
};

struct Ticker : Behaviour {
  int ticks = 0;
  void Start() override { StartCoroutine(Loop()); }
  Routine Loop() {
    for (;;) {
      ++ticks;
      co_await NextFrame{};
    }
  }
};

template <class Updater>
void BM_Frame2000Objects(benchmark::State& state) {
  engine::testing::TestWorld world(1);
  for (int i = 0; i < 2000; ++i) {
    GameObject* g = GameObject::Create("obj");
    g->transform().SetPosition(Vector3(static_cast<float>(i % 50), 0, static_cast<float>(i / 50)));
    g->AddComponent<Updater>();
    g->AddComponent<Ticker>();
  }
  world.Step(2);
  for (auto _ : state) world.Step();
  state.counters["objects"] = 2000;
}
BENCHMARK(BM_Frame2000Objects<Mover>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame2000Objects<Spinner>)->Unit(benchmark::kMicrosecond);

}  // namespace
