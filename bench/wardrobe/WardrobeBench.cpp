// An armour equip as a match does it, on the authored catalogue and body: a rare three-part
// body armour combo generated from its base item, its parts mounted on a body with the purge,
// and the item of the previous equip returned to the pool.
#include <benchmark/benchmark.h>

#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/util/Util.h"
#include "game/progression/wardrobe/Clothing.h"

using namespace engine;
using namespace game;

namespace {

struct Rig {
  Transform *head, *headNormal, *headShooting, *body, *armRight, *armLeft, *legRight, *legLeft;
};

Transform* Find(GameObject* g, const char* name) { return Util::FindChildRecursive(&g->transform(), name); }

void BM_GenerateAndWearBodyArmour(benchmark::State& state) {
  engine::testing::TestWorld world(7);
  Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
  auto* factory = GameObject::Create("PrefabFactory")->AddComponent<PrefabFactory>();
  if (!factory->LoadCatalogue("catalogue.json")) {
    state.SkipWithError("catalogue did not load");
    return;
  }
  GameObject* body = factory->CreateBodyPrefab(true);
  GameObject* head = factory->CreateHeadPrefab("male_head_00");
  head->transform().SetParent(Find(body, "head_pivot"), false);
  const Rig r{Find(body, "head_pivot"),      Find(head, "headModel_normal"), Find(head, "headModel_shooting"),
              Find(body, "body_pivot"),      Find(body, "arm_right_pivot"),  Find(body, "arm_left_pivot"),
              Find(body, "leg_right_pivot"), Find(body, "leg_left_pivot")};
  std::size_t parts = 0;
  for (auto _ : state) {
    GameObject* base = factory->CreateClothingPrefab("clothing_bodyarmor_02");
    Clothing* item = base->GetComponent<Clothing>();
    item->Generate(Rarity::RARE);
    const Clothing::ClothingComboDescriptor combo = item->comboDescriptor;
    item->Recycle();
    bool first = true;
    for (const auto& part : combo.clothingParts) {
      Clothing* worn = factory->CreateClothingPrefab(part.id)->GetComponent<Clothing>();
      worn->type = combo.type;
      worn->Rig(r.head, r.headNormal, r.headShooting, r.body, r.armRight, r.armLeft, r.legRight, r.legLeft, true, first,
                false);
      first = false;
    }
    parts += combo.clothingParts.size();
  }
  state.counters["partsPerEquip"] = benchmark::Counter(double(parts), benchmark::Counter::kAvgIterations);
  Paths::SetAssetDir({});
}
BENCHMARK(BM_GenerateAndWearBodyArmour)->Unit(benchmark::kMicrosecond);

}  // namespace
