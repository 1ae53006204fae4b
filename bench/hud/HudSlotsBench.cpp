// The HUD slots' work as a match asks for it: a gun comparison refreshed when the nearest pickup
// changes (a pooled gun model built, fitted and tinted, four arrows), an armour comparison, and
// one frame of the twelve slots with their change flashes fading.
#include <benchmark/benchmark.h>

#include "engine/core/Paths.h"
#include "engine/net/Net.h"
#include "engine/net/NetworkView.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/match/loot/ClothingPickup.h"
#include "game/match/loot/GunPickup.h"
#include "game/ui/hud/ClothingSlot.h"
#include "game/ui/hud/WeaponSlot.h"

using namespace engine;
using namespace game;

namespace {

// Gives each slot benchmark a world of its own with the catalogue loaded, and resets the asset
// folder when the benchmark ends. Slot copies a registered template and returns the wanted
// component, or null if there is no copy or it lacks that component. The two comparison benchmarks
// skip themselves without a catalogue or slot and time only the SetComparison calls, while the
// third steps the whole world.
struct HudSlots {
  engine::testing::TestWorld world{9};
  bool ok = false;
  HudSlots() {
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    auto* factory = GameObject::Create("PrefabFactory")->AddComponent<PrefabFactory>();
    ok = factory->LoadCatalogue("catalogue.json");
  }
  ~HudSlots() { Paths::SetAssetDir({}); }
  template <class T>
  static T* Slot(const char* path) {
    GameObject* g = Instantiate(Templates::Load(path));
    return g ? g->GetComponent<T>() : nullptr;
  }
};

void BM_GunComparisonRefresh(benchmark::State& state) {
  HudSlots hud;
  auto* slot = HudSlots::Slot<WeaponSlot>("UI/Hud/WeaponSlot");
  if (!hud.ok || !slot) return state.SkipWithError("no catalogue or slot");
  Gun::GunDescriptor a = Gun::DefaultDescriptor(), b = Gun::DefaultDescriptor();
  b.baseId = "smg_uzi";
  b.type = GunType::SMG;
  auto* first = GameObject::Create("A")->AddComponent<GunPickup>();
  auto* second = GameObject::Create("B")->AddComponent<GunPickup>();
  first->gunDescriptor = a;
  second->gunDescriptor = b;
  // The slot holds the same gun as the first pickup, so one comparison is between equals and the
  // other is against the SMG.
  slot->Populate(std::make_shared<Gun::GunDescriptor>(a), true);
  bool flip = false;
  for (auto _ : state) {
    // flip becomes true on the first pass, so the pickups alternate first, second, first. Each
    // call therefore brings a different pickup from the call before.
    slot->SetComparison((flip = !flip) ? first : second);
    benchmark::DoNotOptimize(slot->currentComparisonPickup.get());
  }
}
BENCHMARK(BM_GunComparisonRefresh);

void BM_ArmourComparisonRefresh(benchmark::State& state) {
  HudSlots hud;
  auto* slot = HudSlots::Slot<ClothingSlot>("UI/Hud/ClothingSlot");
  if (!hud.ok || !slot) return state.SkipWithError("no catalogue or slot");
  auto* pickup = GameObject::Create("Vest")->AddComponent<ClothingPickup>();
  // The descriptor has to be created before its fields can be filled in.
  pickup->descriptor.emplace();
  pickup->descriptor->type = Clothing::Type::BODY_ARMOR;
  pickup->descriptor->clothingParts.resize(1);
  pickup->descriptor->clothingParts[0].id = "clothing_bodyarmor_00";
  for (auto _ : state) {
    // The same pickup is passed each time, so unlike the gun benchmark this one does not measure a
    // change of pickup.
    slot->SetComparison(pickup);
    benchmark::DoNotOptimize(slot->currentComparisonPickup.get());
  }
}
BENCHMARK(BM_ArmourComparisonRefresh);

void BM_TwelveSlotsOneFrame(benchmark::State& state) {
  HudSlots hud;
  std::vector<CanvasGroup*> flashes;
  // Four weapon slots, six clothing slots and the grenade and health slots below make twelve. Only
  // the first ten kinds add a flash to the list.
  for (int i = 0; i < 4; ++i)
    if (auto* s = HudSlots::Slot<WeaponSlot>("UI/Hud/WeaponSlot")) flashes.push_back(s->flash.get());
  for (int i = 0; i < 6; ++i)
    if (auto* s = HudSlots::Slot<ClothingSlot>("UI/Hud/ClothingSlot")) flashes.push_back(s->flash.get());
  HudSlots::Slot<Behaviour>("UI/Hud/GrenadeSlot");
  HudSlots::Slot<Behaviour>("UI/Hud/HealthSlot");
  hud.world.Step(2);
  int frame = 0;
  for (auto _ : state) {
    // Lights the flashes again on frames 30, 60 and so on, so that a long run still has fades to
    // work through.
    if (++frame % 30 == 0)
      for (CanvasGroup* f : flashes)
        if (f) f->alpha = 1;
    hud.world.Step(1);
  }
}
BENCHMARK(BM_TwelveSlotsOneFrame);

}  // namespace
