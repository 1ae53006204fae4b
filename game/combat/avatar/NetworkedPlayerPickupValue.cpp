// What a pickup is worth to a bot: upgrades by rarity and desperation, consumables below a share
// of capacity, a crate by its items.
#include <cmath>

#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/match/loot/AmmoPickup.h"
#include "game/match/loot/ClothingPickup.h"
#include "game/match/loot/CratePickup.h"
#include "game/match/loot/GrenadePickup.h"
#include "game/match/loot/GunPickup.h"
#include "game/match/loot/HealthPickup.h"

namespace game {

namespace {

bool RarityUpgrade(Rarity held, Rarity offered, float desperation) {
  if (held == Rarity::COUNT) return true;
  const int h = static_cast<int>(held);
  const int o = static_cast<int>(offered);
  if (desperation > 0.7f) return o > h;
  if (desperation > 0.3f) return o > h + 1;
  return false;
}

// The share of a capacity wanted, to the nearest integer with halves to even.
int WantedCount(std::int32_t capacity, float desperation) {
  return static_cast<int>(std::nearbyint(static_cast<float>(capacity) * desperation));
}

// Crates hold plain pickups; the bound only stops a crate that (by bad data) holds a crate.
constexpr int maxCrateDepth = 4;

}  // namespace

bool NetworkedPlayer::IsPickupWorthwhile(const WorldPickup* pickup, float desperation) {
  return PickupWorth(pickup, desperation, 0);
}

bool NetworkedPlayer::PickupWorth(const WorldPickup* pickup, float desperation, int depth) {
  if (!pickup) return false;
  if (auto* gun = dynamic_cast<const GunPickup*>(pickup)) {
    if (!gun->gunDescriptor) return false;
    Gun::DescriptorPtr* held = GunSlot(gun->gunDescriptor->type);
    if (!held || !*held) return true;
    return RarityUpgrade((*held)->rarity, gun->gunDescriptor->rarity, desperation);
  }
  if (auto* clothing = dynamic_cast<const ClothingPickup*>(pickup)) {
    if (!clothing->descriptor) return false;
    ComboSlot* worn = ArmorSlot(clothing->descriptor->type);
    if (!worn || !*worn) return true;
    return RarityUpgrade((*worn)->rarity, clothing->descriptor->rarity, desperation);
  }
  if (auto* ammo = dynamic_cast<const AmmoPickup*>(pickup)) {
    switch (ammo->ammoType) {
      case Gun::Type::SMG: return smgAmmo < smgCapacity + smgBonusCapacity;
      case Gun::Type::RIFLE: return rifleAmmo < rifleCapacity + rifleBonusCapacity;
      case Gun::Type::SHOTGUN: return shotgunAmmo < shotgunCapacity + shotgunBonusCapacity;
      default: return false;
    }
  }
  if (dynamic_cast<const HealthPickup*>(pickup)) return healthPacks < WantedCount(healthPackCapacity, desperation);
  if (dynamic_cast<const GrenadePickup*>(pickup)) return grenades < WantedCount(grenadeCapacity, desperation);
  if (auto* crate = dynamic_cast<const CratePickup*>(pickup)) {
    if (depth >= maxCrateDepth) return false;
    for (const engine::Ref<WorldPickup>& item : crate->contents)
      if (PickupWorth(item.get(), desperation, depth + 1)) return true;
    return false;
  }
  return false;
}

}  // namespace game
