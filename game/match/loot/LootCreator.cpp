// The default loot creation: the kinds' own.
#include "game/match/loot/LootCreator.h"

#include "game/match/loot/AmmoPickup.h"
#include "game/match/loot/ClothingPickup.h"
#include "game/match/loot/CratePickup.h"
#include "game/match/loot/GrenadePickup.h"
#include "game/match/loot/GunPickup.h"
#include "game/match/loot/HealthPickup.h"

namespace game {

namespace {
// Gives loot code one place to ask for pickups, forwarding each request to the pickup class
// concerned. Current hands out the installed creator, or this built-in one when none is installed.
LootCreator defaultCreator;
LootCreator* installed = nullptr;
}  // namespace

// A null from the pickup class passes straight through, so callers must test the result.
WorldPickup* LootCreator::CreateGun(Rarity ofRarity) { return GunPickup::CreateRandom(ofRarity); }
WorldPickup* LootCreator::CreateClothing(Rarity ofRarity) { return ClothingPickup::CreateRandom(ofRarity); }
WorldPickup* LootCreator::CreateAmmo(GunType forGunType) { return AmmoPickup::Create(forGunType); }
WorldPickup* LootCreator::CreateHealth() { return HealthPickup::Create(); }
WorldPickup* LootCreator::CreateGrenade() { return GrenadePickup::Create(); }
WorldPickup* LootCreator::CreateGunFromDescriptor(const Gun::GunDescriptor& d) {
  return GunPickup::CreateFromDescriptor(d);
}
CratePickup* LootCreator::CreateCrate() { return CratePickup::Create(); }

LootCreator& LootCreator::Current() { return installed ? *installed : defaultCreator; }
// The pointer is kept but not owned: the creator must outlive its use here, and passing null
// brings the default back.
void LootCreator::Install(LootCreator* creator) { installed = creator; }

}  // namespace game
