// The menus' cost per frame: the whole headless frame of the first scene with the start screen
// open, and with every menu closed as during a match (the persistent menu objects still live).
#include <benchmark/benchmark.h>

#include "bench/support/BenchWorld.h"
#include "engine/scene/SceneManager.h"
#include "game/ui/menus/MenusManager.h"

namespace {

void FirstSceneFrames(benchmark::State& state, bool menusOpen) {
  bench::BenchWorld bw("menus");
  if (!bw.world->LoadScene(engine::SceneManager::SceneNameAt(0))) {
    state.SkipWithError("the first scene did not load");
    return;
  }
  bw.world->StepSeconds(5);
  if (!menusOpen)
    if (game::MenusManager* menus = game::MenusManager::Instance()) menus->CloseAllMenus();
  bw.world->Step(10);
  for (auto _ : state) bw.world->Step();
}

void BM_StartScreenFrame(benchmark::State& state) { FirstSceneFrames(state, true); }
void BM_ClosedMenusFrame(benchmark::State& state) { FirstSceneFrames(state, false); }

BENCHMARK(BM_StartScreenFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClosedMenusFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
