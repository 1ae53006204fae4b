// LootArea: a place in the level that receives one drop of loot, of its own rarity, within its
// radius.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "game/core/catalogue/ItemTypes.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class LootArea : public engine::Behaviour {
 public:
  enum class LootType : std::int32_t { WEAPONS = 0, CLOTHING = 1, CONSUMABLES = 2 };
  static void Describe(engine::TypeBuilder& t);

  Rarity rarity = Rarity::COMMON;
  float radius = 0;

  // The weights of (RARE, UNCOMMON, COMMON) for an area of `rarity` (COUNT as COMMON).
  static std::vector<float> RarityWeights(Rarity rarity);
  void SpawnLoot(LootType ofType);
};

}  // namespace game
