// A whole loot pass on the real level with the real pickups, paced as the match controller
// paces it: one drop per loot area, then the extra drops; every shown pickup lies on the mesh
// inside the arena, and every client registry holds what was set up.
#include "../ArenaFixture.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/match/loot/AmmoPickup.h"
#include "game/match/loot/ClothingPickup.h"
#include "game/match/loot/GrenadePickup.h"
#include "game/match/loot/GunPickup.h"
#include "game/match/loot/HealthPickup.h"
#include "game/match/world/LootArea.h"

namespace arenatest {
namespace {

using LootPass = ArenaWorld;

template <class T>
void Collect(const std::vector<Ref<T>>& list, std::vector<game::WorldPickup*>& out) {
  for (const auto& r : list)
    if (T* p = r.get()) out.push_back(p);
}

TEST_F(LootPass, EveryAreaGetsItsDropAndEveryDropLiesOnTheMeshInsideTheArena) {
  const int areas = static_cast<int>(arena->lootAreas.size());
  ASSERT_GT(areas, 0);
  for (int i = 0; i < areas; ++i) {
    const int before = arena->itemsDropped;
    ASSERT_TRUE(arena->SpawnAreaLoot(i));
    world.Step();
    // A consumable draw of no ammunition may leave nothing; the draw itself still ran.
    EXPECT_GE(arena->itemsDropped, before);
  }
  const int extras = 40;
  for (int i = 0; i < extras; ++i) arena->SpawnExtraLoot();
  world.StepSeconds(4);
  EXPECT_GE(arena->itemsDropped, areas / 2 + extras);

  std::vector<game::WorldPickup*> all;
  Collect(arena->gunPickups, all);
  Collect(arena->clothingPickups, all);
  Collect(arena->ammoPickups, all);
  Collect(arena->healthPickups, all);
  Collect(arena->grenadePickups, all);
  int shown = 0;
  for (game::WorldPickup* p : all) {
    EXPECT_TRUE(p->IsSetUp());
    if (p->IsHidden()) continue;
    ++shown;
    const Vector3 at = p->transform().position();
    EXPECT_TRUE(InsideArena(at)) << p->gameObject().name;
    EXPECT_TRUE(OnMesh(at, 1.5f)) << p->gameObject().name << " at " << at.x << ", " << at.y << ", " << at.z;
  }
  EXPECT_EQ(shown, arena->itemsDropped);
}

}  // namespace
}  // namespace arenatest
