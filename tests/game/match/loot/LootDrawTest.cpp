// The arena's loot draws on the real level with a recording creator and a seeded generator:
// kinds by the settings' weights, rarities by each area's table, ammunition chained along the
// navigation ray, the extra drops' points and poses.
#include <cmath>

#include "../ArenaFixture.h"
#include "RecordingCreator.h"
#include "engine/core/Quaternion.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/match/world/LootArea.h"

namespace arenatest {
namespace {

using game::LootArea;
using game::Rarity;
using Kind = RecordingCreator::Kind;

// Checks the arena's random loot, largely by counting: a test sets weights, a rarity or a gun
// type, draws many times, and compares the shares found in `rec.made` with each weight divided by
// the sum of weights. The fixture installs the recorder as the loot creator and points both static
// settings at one fresh object, so an edit through `settings` shows in either. The destructor puts
// the earlier settings back. The recorder keeps accumulating, so a test with several cases clears
// it between them.
class LootDraws : public ArenaWorld {
 protected:
  LootDraws() {
    game::LootCreator::Install(&rec);
    saved = game::ServerSideSettings::settings;
    savedRoom = game::ServerSideSettings::roomSettings;
    settings = std::make_shared<game::ServerSideSettings::Settings>();
    game::ServerSideSettings::settings = game::ServerSideSettings::roomSettings = settings;
  }
  ~LootDraws() override {
    game::ServerSideSettings::settings = saved;
    game::ServerSideSettings::roomSettings = savedRoom;
  }
  LootArea* Area(int i) { return arena->lootAreas.at(static_cast<std::size_t>(i)).get(); }

  RecordingCreator rec;
  std::shared_ptr<game::ServerSideSettings::Settings> settings;
  std::shared_ptr<game::ServerSideSettings::Settings> saved, savedRoom;
};

TEST_F(LootDraws, AnIndexOutsideTheAreasDropsNothing) {
  EXPECT_FALSE(arena->SpawnAreaLoot(-1));
  EXPECT_FALSE(arena->SpawnAreaLoot(static_cast<int>(arena->lootAreas.size())));
  EXPECT_TRUE(rec.made.empty());
  EXPECT_TRUE(arena->SpawnAreaLoot(0));
}

TEST_F(LootDraws, KindsFollowTheSettingsWeights) {
  ASSERT_NE(settings, nullptr);
  settings->weaponDropRate = 1;
  settings->clothingDropRate = 2;
  settings->consumableDropRate = 1;
  // No ammunition here, because such a draw can come to zero boxes and would leave its consumable
  // uncounted. The weights 1, 2 and 1 sum to 4, which gives clothing 2/4 and guns and consumables
  // 1/4 each.
  settings->ammoDropRate = 0;
  settings->healthDropRate = 1;
  settings->grenadeDropRate = 1;
  const int n = 2000;
  for (int i = 0; i < n; ++i) arena->SpawnAreaLoot(i % static_cast<int>(arena->lootAreas.size()));
  // Shares are taken over the number of draws, not of recorded items, so boxes that come with a
  // gun do not skew them.
  EXPECT_NEAR(rec.Count(Kind::Clothing) / double(n), 0.5, 0.04);
  EXPECT_NEAR(rec.Count(Kind::Gun) / double(n), 0.25, 0.04);
  EXPECT_NEAR((rec.Count(Kind::Health) + rec.Count(Kind::Grenade)) / double(n), 0.25, 0.04);
  EXPECT_NEAR(rec.Count(Kind::Health), rec.Count(Kind::Grenade), n * 0.05);
}

TEST_F(LootDraws, RaritiesFollowTheAreasTable) {
  struct Case {
    Rarity area;
    double rare, uncommon, common;
  };
  // For a COMMON area the weights sum to 9.5, so rare is expected at 1/9.5, about 0.105, uncommon
  // at 0.263 and common at 0.632. The COUNT row repeats those weights: a value that is no real
  // rarity draws at the same odds.
  const Case cases[] = {{Rarity::COMMON, 1, 2.5, 6},
                        {Rarity::UNCOMMON, 0.5, 3, 1},
                        {Rarity::RARE, 3, 2, 1},
                        {Rarity::COUNT, 1, 2.5, 6}};
  LootArea* a = Area(0);
  for (const Case& c : cases) {
    rec.made.clear();
    a->rarity = c.area;
    const int n = 3000;
    for (int i = 0; i < n; ++i) a->SpawnLoot(LootArea::LootType::CLOTHING);
    ASSERT_EQ(rec.made.size(), std::size_t(n));
    int counts[3] = {0, 0, 0};
    for (const auto& m : rec.made) ++counts[static_cast<int>(m.rarity)];
    const double sum = c.rare + c.uncommon + c.common;
    const std::string what = "area rarity " + std::to_string(static_cast<int>(c.area));
    EXPECT_NEAR(counts[int(Rarity::RARE)] / double(n), c.rare / sum, 0.03) << what;
    EXPECT_NEAR(counts[int(Rarity::UNCOMMON)] / double(n), c.uncommon / sum, 0.03) << what;
    EXPECT_NEAR(counts[int(Rarity::COMMON)] / double(n), c.common / sum, 0.03) << what;
  }
}

TEST_F(LootDraws, AreaDropsLieOnTheMeshWithinTheRadius) {
  for (int i = 0; i < static_cast<int>(arena->lootAreas.size()); ++i) {
    LootArea* a = Area(i);
    rec.made.clear();
    a->SpawnLoot(LootArea::LootType::CLOTHING);
    ASSERT_EQ(rec.made.size(), 1u);
    game::WorldPickup* p = rec.made[0].pickup.get();
    EXPECT_FALSE(p->IsHidden());
    const Vector3 at = p->transform().position();
    // The item sits half a unit above the mesh, so that height is taken off before the mesh test.
    EXPECT_TRUE(OnMesh(at - Vector3(0, 0.5f, 0))) << a->gameObject().name;
    Vector3 d = at - a->transform().position();
    // Only horizontal distance counts towards the radius, with one unit of slack allowed.
    d.y = 0;
    EXPECT_LE(d.magnitude(), a->radius + 1.0f) << a->gameObject().name;
  }
}

TEST_F(LootDraws, PistolsBringNoAmmunitionAndOtherGunsBringZeroToTwoBoxes) {
  LootArea* a = Area(0);
  rec.gunType = game::GunType::PISTOL;
  for (int i = 0; i < 300; ++i) a->SpawnLoot(LootArea::LootType::WEAPONS);
  EXPECT_EQ(rec.Count(Kind::Ammo), 0);

  rec.made.clear();
  rec.gunType = game::GunType::RIFLE;
  const int n = 1200;
  for (int i = 0; i < n; ++i) a->SpawnLoot(LootArea::LootType::WEAPONS);
  EXPECT_EQ(rec.Count(Kind::Gun), n);
  // (0, 1, 2) boxes by (1, 4, 1): one box per gun on average.
  EXPECT_NEAR(rec.Count(Kind::Ammo) / double(n), 1.0, 0.08);
  for (const auto& m : rec.made)
    if (m.kind == Kind::Ammo) {
      EXPECT_EQ(m.ammoType, game::GunType::RIFLE);
    }
}

TEST_F(LootDraws, ConsumableAmmunitionWithACountOfZeroDropsNothing) {
  ASSERT_NE(settings, nullptr);
  // With the other two weights at zero every consumable is ammunition, so a draw that records
  // nothing is one whose box count came out as zero. By the 1, 4, 1 weights that is 1 in 6, about
  // 200 of the 1200.
  settings->ammoDropRate = 1;
  settings->healthDropRate = 0;
  settings->grenadeDropRate = 0;
  LootArea* a = Area(0);
  const int n = 1200;
  int empty = 0;
  for (int i = 0; i < n; ++i) {
    const std::size_t before = rec.made.size();
    a->SpawnLoot(LootArea::LootType::CONSUMABLES);
    empty += rec.made.size() == before;
  }
  EXPECT_NEAR(empty / double(n), 1.0 / 6, 0.04);
  EXPECT_EQ(rec.Count(Kind::Health) + rec.Count(Kind::Grenade), 0);
}

TEST_F(LootDraws, AmmunitionFollowsTheEndOfThePreviousRay) {
  // At the map's east edge: the first box heads east off the mesh (blocked), the second west
  // from where that ray ended.
  NavMeshHit start;
  ASSERT_TRUE(NavMesh::SamplePosition({199.5f, 0, 20}, start, 5, NavMesh::AllAreas));
  NavMeshHit edge;
  ASSERT_TRUE(NavMesh::Raycast(start.position, start.position + Vector3(1.5f, 0, 0), edge, NavMesh::AllAreas));
  // The values are handed out in order, so a draw added to or taken from DropAmmoBeside shifts the
  // ones behind it. The check that none remains shows that all five were used.
  Random::Script({0.25f, 1.0f, 0.75f, 0.0f, 0.0f});
  Arena::DropAmmoBeside(start.position, 2, static_cast<int>(game::GunType::SMG));
  EXPECT_EQ(Random::ScriptedRemaining(), 0u);
  ASSERT_EQ(rec.made.size(), 2u);
  // The blocked box is hidden where it was made, not left live under the map.
  game::WorldPickup* blocked = rec.made[0].pickup.get();
  EXPECT_TRUE(blocked->IsHidden());
  EXPECT_NEAR(blocked->transform().position().y, -10, 1e-3f);
  game::WorldPickup* placed = rec.made[1].pickup.get();
  EXPECT_FALSE(placed->IsHidden());
  // Measured from where the first ray stopped, not from the start: the second box lies 0.7 west of
  // that edge.
  const Vector3 expected = edge.position + Vector3(-0.7f, 0.25f, 0);
  EXPECT_NEAR(placed->transform().position().x, expected.x, 0.05f);
  EXPECT_NEAR(placed->transform().position().z, expected.z, 0.05f);
}

TEST_F(LootDraws, ExtraDropsLieOnTheMeshAndGunsMayLieUpsideDown) {
  ASSERT_NE(settings, nullptr);
  settings->extra_weaponDropRate = 1;
  settings->extra_clothingDropRate = 0;
  settings->extra_consumableDropRate = 0;
  int upsideDown = 0;
  const int n = 200;
  for (int i = 0; i < n; ++i) arena->SpawnExtraLoot();
  ASSERT_EQ(rec.Count(Kind::Gun), n);
  for (const auto& m : rec.made) {
    game::WorldPickup* p = m.pickup.get();
    const Vector3 at = p->transform().position();
    EXPECT_TRUE(InsideArena(at));
    EXPECT_TRUE(OnMesh(at - Vector3(0, 0.5f, 0)));
    // The item's own up axis in world space: y near 1 is upright, near -1 upside down, and
    // anything between would be an item lying tilted.
    const Vector3 up = p->transform().rotation() * Vector3::up;
    EXPECT_NEAR(std::fabs(up.y), 1, 1e-3f);
    upsideDown += up.y < 0;
  }
  EXPECT_GT(upsideDown, n / 4);
  EXPECT_LT(upsideDown, 3 * n / 4);
}

}  // namespace
}  // namespace arenatest
