// UpgradeBar: the four permanent upgrades (speed, armour, ammunition, coin multiplier), levels
// 0 to 5, each next level bought for gems from one shared price table.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class UpgradeBar : public engine::Behaviour {
 public:
  using Stars = std::vector<engine::Ref<engine::Image>>;
  Stars speedStars1, speedStars2, armorStars1, armorStars2, ammoStars1, ammoStars2, coinsStars1, coinsStars2;
  // price[level]: gems to raise an upgrade from level to level + 1.
  std::vector<std::int32_t> price;
  engine::Ref<engine::Text> speedCost, armorCost, ammoCost, coinsCost;
  engine::Ref<engine::Text> gemsText;
  engine::Ref<engine::GameObject> speedPanel, armorPanel, ammoPanel, coinsPanel;
  engine::Ref<engine::GameObject> speedButton, armorButton, ammoButton, coinsButton;
  engine::Ref<engine::GameObject> speedEnabled, armorEnabled, ammoEnabled, coinMultEnabled;

  // The price of the next level from `level`; -1 beyond the table.
  int PriceAt(int level) const;

  void UpgradeSpeedPressed();
  void UpgradeArmorPressed();
  void UpgradeAmmoPressed();
  void UpgradeCoinPressed();
  void OpenSpeedPanel();
  void OpenArmorPanel();
  void OpenAmmoPanel();
  void OpenCoinsPanel();
  void UpdateUI();
  void UpgradeSuccess();

  void OnEnable() override { UpdateUI(); }
  static void Describe(engine::TypeBuilder& t);

 private:
  void Buy(std::int32_t level, void (*upgrade)());
  void ShowUpgrade(std::int32_t level, const Stars& row1, const Stars& row2, const engine::Ref<engine::Text>& cost,
                   const engine::Ref<engine::GameObject>& button, const engine::Ref<engine::GameObject>& affordable);
};

}  // namespace game
