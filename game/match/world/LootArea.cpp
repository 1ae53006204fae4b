// One loot area's drop: rarity by the area's table, a point within its radius, the item and
// the ammunition beside it.
#include "game/match/world/LootArea.h"

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/core/util/Util.h"
#include "game/match/loot/GunPickup.h"
#include "game/match/loot/LootCreator.h"
#include "game/match/world/Arena.h"

namespace game {

using namespace engine;

MF_COMPONENT(LootArea);

void LootArea::Describe(TypeBuilder& t) { t.Field("rarity", &LootArea::rarity).Field("radius", &LootArea::radius); }

// The three weights stand in the order of the value list that SpawnLoot passes beside them, so the
// two must change together. They are relative and need not add up to 1: an area of COMMON has 6 of
// 9.5 parts for COMMON and 1 of 9.5 for RARE, while a RARE area gives RARE 3 of 6.
std::vector<float> LootArea::RarityWeights(Rarity r) {
  switch (r) {
    case Rarity::UNCOMMON: return {0.5f, 3, 1};
    case Rarity::RARE: return {3, 2, 1};
    default: return {1, 2.5f, 6};
  }
}

void LootArea::SpawnLoot(LootType ofType) {
  Rarity drawn = Util::WeightedChoice<Rarity>(RarityWeights(rarity), {Rarity::RARE, Rarity::UNCOMMON, Rarity::COMMON});
  // Ammunition count for the drop: 1 in four of six parts, 0 or 2 in one part each. Clothing,
  // health and grenades ignore it.
  int n = Util::WeightedChoice<int>({1, 4, 1}, {0, 1, 2});
  Vector3 heading = Arena::RandomYaw() * Vector3::forward;
  // An even draw of the distance, not of the area, so points gather near the middle: half of them
  // fall within half the radius, which is a quarter of the ground.
  float r = Random::Range(0.0f, radius);
  NavMeshHit hit;
  // The search has no distance limit, so the nearest walkable point may lie outside the radius. If
  // there is none, nothing drops.
  if (!NavMesh::SamplePosition(transform().position() + heading * r, hit, Mathf::Infinity, NavMesh::AllAreas)) return;
  Vector3 s = hit.position;
  LootCreator& make = LootCreator::Current();
  auto settings = ServerSideSettings::CurrentSettings();
  Arena* arena = Arena::Current();
  // Only the pickups dropped here are counted; the calls to DropAmmoBeside do not pass through it.
  auto counted = [&] {
    if (arena) ++arena->itemsDropped;
  };
  switch (ofType) {
    case LootType::WEAPONS: {
      WorldPickup* p = make.CreateGun(drawn);
      if (!p) return;
      p->Drop(s + Vector3::up * 0.5f, Arena::RandomYaw(), false);
      counted();
      auto* gun = dynamic_cast<GunPickup*>(p);
      // A pickup that is not a GunPickup is treated as a pistol, which gets no ammunition beside
      // it.
      GunType type = gun ? gun->GetGunType() : GunType::PISTOL;
      if (type != GunType::PISTOL && n > 0) Arena::DropAmmoBeside(s, n, static_cast<int>(type));
      break;
    }
    case LootType::CLOTHING: {
      WorldPickup* p = make.CreateClothing(drawn);
      if (!p) return;
      p->Drop(s + Vector3::up * 0.5f, Arena::RandomYaw(), false);
      counted();
      break;
    }
    case LootType::CONSUMABLES: {
      int sub = Util::WeightedChoice<int>({settings->ammoDropRate, settings->healthDropRate, settings->grenadeDropRate},
                                          {0, 1, 2});
      if (sub == 0) {
        // Loose ammunition has its own weights and is never drawn for the pistol.
        GunType type = Util::WeightedChoice<GunType>({settings->smgDropRate, settings->shotgunDropRate,
                                                      settings->rifleDropRate},
                                                     {GunType::SMG, GunType::SHOTGUN, GunType::RIFLE});
        Arena::DropAmmoBeside(s, n, static_cast<int>(type));
        break;
      }
      WorldPickup* p = sub == 1 ? make.CreateHealth() : make.CreateGrenade();
      if (!p) return;
      p->Drop(s + Vector3::up * 0.8f, Arena::RandomYaw(), false);
      counted();
      break;
    }
  }
}

}  // namespace game
