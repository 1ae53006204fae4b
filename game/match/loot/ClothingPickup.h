// ClothingPickup: an armour piece lying in the arena.
// At its least here: it holds its content, registers with the arena when set up and grants
// itself by the request-and-grant protocol.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "game/core/catalogue/ItemTypes.h"
#include "game/progression/wardrobe/Clothing.h"
#include "game/match/loot/WorldPickup.h"

namespace game {

class ClothingPickup : public WorldPickup {
 public:
  static void Describe(engine::TypeBuilder& t);
  static constexpr const char* templatePath = "Prefabs/ClothingPickup";

  std::optional<Clothing::ClothingComboDescriptor> descriptor;

  static ClothingPickup* CreateRandom(Rarity ofRarity);
  void SetUp(std::string descriptorJson);
  void PickUp(std::int32_t pickerId);
  void OnNetPlayerConnected(const engine::NetPlayer& newPlayer) override;
};

}  // namespace game
