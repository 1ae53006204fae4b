// The wardrobe's shirt list as the locker shows it: the authored template and catalogue, the
// list shown and stepped frame by frame until its seven entries with their previews are built,
// then hidden (which destroys them). One iteration is one whole build and tear-down.
#include <benchmark/benchmark.h>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/testing/TestWorld.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/progression/wardrobe/ClothingPanel.h"

using namespace engine;
using namespace game;

namespace {

void BM_BuildAndHideTheShirtList(benchmark::State& state) {
  engine::testing::TestWorld world(7);
  Debug::quiet = true;
  Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
  auto* factory = GameObject::Create("PrefabFactory")->AddComponent<PrefabFactory>();
  if (!factory->LoadCatalogue("catalogue.json")) {
    state.SkipWithError("catalogue did not load");
    return;
  }
  const TemplateRef t = Templates::Load("UI/Wardrobe");
  GameObject* wardrobe = t ? Instantiate(t) : nullptr;
  Transform* canvas = wardrobe ? wardrobe->transform().Find("WardrobeCanvas") : nullptr;
  Transform* listT = canvas ? canvas->Find("Card/Lists/ShirtList") : nullptr;
  if (!listT) {
    state.SkipWithError("no wardrobe template");
    return;
  }
  canvas->gameObject().SetActive(true);
  auto* list = listT->gameObject().GetComponent<ClothingPanel>();
  std::int64_t frames = 0;
  for (auto _ : state) {
    list->gameObject().SetActive(true);
    while (!list->populated) {
      world.Step();
      ++frames;
    }
    list->gameObject().SetActive(false);
    world.Step();
    ++frames;
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  state.counters["entries"] = list->totalIndices;
  Debug::quiet = false;
}
BENCHMARK(BM_BuildAndHideTheShirtList)->Unit(benchmark::kMicrosecond);

}  // namespace
