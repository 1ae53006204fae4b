// LootCreator: how the arena's loot generation makes its pickups. The default makes them with
// the kinds' own creation (master client only, null elsewhere); a test installs a recording one.
#pragma once
#include "game/combat/weapons/Gun.h"
#include "game/core/catalogue/ItemTypes.h"

namespace game {

class WorldPickup;
class CratePickup;

class LootCreator {
 public:
  virtual ~LootCreator() = default;
  virtual WorldPickup* CreateGun(Rarity ofRarity);
  virtual WorldPickup* CreateClothing(Rarity ofRarity);
  virtual WorldPickup* CreateAmmo(GunType forGunType);
  virtual WorldPickup* CreateHealth();
  virtual WorldPickup* CreateGrenade();
  virtual WorldPickup* CreateGunFromDescriptor(const Gun::GunDescriptor& descriptor);
  virtual CratePickup* CreateCrate();

  static LootCreator& Current();
  // Null puts the default back.
  static void Install(LootCreator* creator);
};

}  // namespace game
