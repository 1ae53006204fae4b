// One steady frame of the character list's build: two entries, each a fresh head and body from
// the authored catalogue, mounted, put on the UI layer without shadows and stood still.
#include <benchmark/benchmark.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Paths.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/progression/wardrobe/CharacterPanelEntry.h"
#include "game/progression/wardrobe/HeadPanelEntry.h"

using namespace engine;
using namespace game;

namespace {

// Times the creation of two list entries per iteration, with one routine serving both kinds of
// entry. The catalogue is loaded once; each iteration then creates, wires and populates its
// entries. The clock is paused while they are destroyed and the world steps, so removal is not
// counted and entries do not pile up between iterations.
template <class Entry>
void BuildTwoEntries(benchmark::State& state) {
  engine::testing::TestWorld world(7);
  Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
  auto* factory = GameObject::Create("PrefabFactory")->AddComponent<PrefabFactory>();
  if (!factory->LoadCatalogue("catalogue.json")) {
    state.SkipWithError("catalogue did not load");
    return;
  }
  std::size_t next = 0;
  for (auto _ : state) {
    std::vector<GameObject*> built;
    for (int i = 0; i < 2; ++i) {
      GameObject* g = GameObject::Create("Entry");
      GameObject* model = GameObject::Create("Model");
      model->transform().SetParent(&g->transform(), false);
      auto* entry = g->AddComponent<Entry>();
      // The two entry types name their model parent differently, so the choice must be made at
      // compile time: with a plain if, the branch naming the other type's field would not compile.
      if constexpr (std::is_same_v<Entry, CharacterPanelEntry>)
        entry->bodyModelParent = &model->transform();
      else
        entry->headModelParent = &model->transform();
      // The index runs on across iterations and wraps, so successive entries use different heads:
      // with five, the pairs are 0 and 1, 2 and 3, 4 and 0. The list must not be empty, since its
      // size is the divisor.
      entry->Populate(factory->headEntries[next++ % factory->headEntries.size()].id, i);
      built.push_back(g);
    }
    state.PauseTiming();
    for (GameObject* g : built) Object::Destroy(g);
    world.Step();
    state.ResumeTiming();
  }
  Paths::SetAssetDir({});
}

void BM_CharacterListFrame(benchmark::State& state) { BuildTwoEntries<CharacterPanelEntry>(state); }
void BM_HeadListFrame(benchmark::State& state) { BuildTwoEntries<HeadPanelEntry>(state); }
BENCHMARK(BM_CharacterListFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeadListFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
