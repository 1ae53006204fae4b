// PrizePanel: the prize crate: for 100 coins a weighted rarity wheel spins (fixed rarities on the
// 5th and 8th crate of a profile, corrected toward rarities that still hold locked items) and
// ends in a loot crate of the drawn rarity.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/catalogue/ItemTypes.h"

namespace engine {
class Animation;
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class LootBoxMenuController;

class PrizePanel : public engine::Behaviour {
 public:
  static constexpr int kPrice = 100;

  engine::Ref<LootBoxMenuController> lootBox;
  engine::Ref<engine::Animation> anim;
  std::vector<engine::Ref<engine::GameObject>> rayBlockers;
  bool doingSpin = false;
  std::int32_t prizeType = 0;

  void OpenPrizeCrate();
  void SpinStop();
  void DoPrizeCrate();

  // The wheel's rarity before the correction: weighted, or fixed by the crates opened so far.
  static Rarity DrawRarity(int lootOpened);

  static void Describe(engine::TypeBuilder& t);
  void OnDisable() override;

 private:
  // `lootBox`, else the scene's crate opener: a panel inside a template cannot name the opener
  // that the scene places beside it.
  LootBoxMenuController* Opener();
};

}  // namespace game
