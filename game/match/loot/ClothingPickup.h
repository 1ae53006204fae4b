// ClothingPickup: an armour piece lying in the arena: its record and world model, its creation
// on the master client, its set-up on every client, its grant, its offer and its recovery.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/scene/Ref.h"
#include "game/core/catalogue/ItemTypes.h"
#include "game/match/loot/WorldPickup.h"
#include "game/progression/wardrobe/Clothing.h"

namespace game {

class ClothingPickup : public WorldPickup {
 public:
  static void Describe(engine::TypeBuilder& t);
  static constexpr const char* templatePath = "Prefabs/ClothingPickup";

  engine::Ref<engine::Transform> clothingParent;
  std::optional<Clothing::ClothingComboDescriptor> descriptor;

  // Creation on the master client (null elsewhere). A rarity is drawn first in every case and
  // used only for `COUNT`.
  static ClothingPickup* CreateRandom(Rarity ofRarity);
  static Rarity RandomRarity();
  Clothing::Type GetClothingType() const { return descriptor ? descriptor->type : Clothing::Type::SHIRT; }

  void SetUp(std::string descriptorJson);
  void PickUp(std::int32_t pickerId);
  void RecoverSetup() override;
  void RegisterWithPlayer(NetworkedPlayer* player) override;
  void DeregisterWithPlayer(NetworkedPlayer* player) override;
  void OnNetPlayerConnected(const engine::NetPlayer& newPlayer) override;

 private:
  void SendRecoveredContent();
};

}  // namespace game
