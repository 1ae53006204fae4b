// GunPickup: a gun lying in the arena.
// At its least here: it holds its content, registers with the arena when set up and grants
// itself by the request-and-grant protocol.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "game/combat/weapons/Gun.h"
#include "game/core/catalogue/ItemTypes.h"
#include "game/match/loot/WorldPickup.h"

namespace game {

class GunPickup : public WorldPickup {
 public:
  static void Describe(engine::TypeBuilder& t);
  static constexpr const char* templatePath = "Prefabs/GunPickup";

  std::optional<Gun::GunDescriptor> gunDescriptor;
  bool isDefaultGun = false;

  // Creation on the master client (null elsewhere): a room object set up on every client.
  static GunPickup* CreateRandom(Rarity ofRarity);
  static GunPickup* CreateFromDescriptor(const Gun::GunDescriptor& descriptor);
  static GunPickup* CreateDefault();
  Gun::Type GetGunType() const { return gunDescriptor ? gunDescriptor->type : Gun::Type::PISTOL; }

  void SetUp(std::string descriptorJson, bool defaultGun);
  void PickUp(std::int32_t pickerId);
  void OnNetPlayerConnected(const engine::NetPlayer& newPlayer) override;
};

}  // namespace game
