// MenuCharacter: the locker menu: loot crates bought for gems, the prize-crate overlay under
// 100 coins, and two steps of the menu tutorial.
#pragma once
#include "engine/scene/Ref.h"
#include "game/ui/menus/Menu.h"

namespace engine {
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class LootBoxMenuController;

class MenuCharacter : public Menu {
 public:
  static inline engine::Ref<MenuCharacter> instance;
  static MenuCharacter* Instance() { return instance.get(); }

  // The crate opener, shown when a crate is bought.
  engine::Ref<LootBoxMenuController> lootBox;
  engine::Ref<engine::GameObject> vidButton;
  engine::Ref<engine::GameObject> tutorialUpgrades;
  engine::Ref<engine::GameObject> DisabledPrize;

  // Gems for a crate of that rarity number: 0, 5 or 15; -1 for a number that names no crate.
  static int CratePrice(int type);

  void OpenMenu() override;
  void CheckCoins();
  void CheckDoTutorial();
  void BuyLootBox(int type);
  void PressedOpenPrize() {}
  void GiveRewardedCoins(int amount);
  void FinishedRewardedVideo();

  void Awake() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
