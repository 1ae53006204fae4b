// GunPickup: a gun lying in the arena: its record and model, its creation on the master client,
// its set-up on every client, its grant, its offer for comparison, and its recovery.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/scene/Ref.h"
#include "game/combat/weapons/Gun.h"
#include "game/core/catalogue/ItemTypes.h"
#include "game/match/loot/WorldPickup.h"

namespace game {

class GunPickup : public WorldPickup {
 public:
  static void Describe(engine::TypeBuilder& t);
  static constexpr const char* templatePath = "Prefabs/GunPickup";
  // Recovery looks this far around the gun for an ammunition box that already lies there.
  static constexpr float ammoBesideRadius = 1.5f;

  engine::Ref<engine::Transform> gunParent;
  std::optional<Gun::GunDescriptor> gunDescriptor;
  bool isDefaultGun = false;

  // Creation on the master client (null elsewhere): a room object set up on every client.
  // `COUNT` draws the rarity from the gun rarity weights.
  static GunPickup* CreateRandom(Rarity ofRarity);
  static GunPickup* CreateSMG();
  static GunPickup* CreateFromDescriptor(const Gun::GunDescriptor& descriptor);
  static GunPickup* CreateDefault();
  static Rarity RandomRarity();
  Gun::Type GetGunType() const { return gunDescriptor ? gunDescriptor->type : Gun::Type::PISTOL; }

  void SetUp(std::string descriptorJson, bool defaultGun);
  void PickUp(std::int32_t pickerId);
  engine::Routine WaitThenPickUp(std::int32_t pickerId);
  void RecoverSetup() override;
  void RegisterWithPlayer(NetworkedPlayer* player) override;
  void DeregisterWithPlayer(NetworkedPlayer* player) override;
  void OnNetPlayerConnected(const engine::NetPlayer& newPlayer) override;

 private:
  // A new random gun sent to all, with ammunition boxes beside it.
  void SendRecoveredContent();
  void AddAmmoBeside(Gun::Type type);
  void SendEquip(NetworkedPlayer& picker) const;
};

}  // namespace game
