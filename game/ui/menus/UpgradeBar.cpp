/*
 * Shows and sells four upgrades whose levels and gem balance live in GameController, so this class
 * keeps only the price table and the widgets. UpdateUI draws each upgrade through ShowUpgrade, and
 * the press handlers go through Buy, which checks the level and the price, takes the gems, applies
 * the upgrade and ends in UpgradeSuccess. That last step saves and redraws, so the stars, prices
 * and balance follow the new state. Display and purchase both read prices through PriceAt and so
 * agree on what a level costs.
 */
#include "game/ui/menus/UpgradeBar.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/profile/GameController.h"
#include "game/core/sound/SoundManager.h"

namespace game {

using namespace engine;

MF_COMPONENT(UpgradeBar);

void UpgradeBar::Describe(TypeBuilder& t) {
  t.Field("speedStars1", &UpgradeBar::speedStars1)
      .Field("speedStars2", &UpgradeBar::speedStars2)
      .Field("armorStars1", &UpgradeBar::armorStars1)
      .Field("armorStars2", &UpgradeBar::armorStars2)
      .Field("ammoStars1", &UpgradeBar::ammoStars1)
      .Field("ammoStars2", &UpgradeBar::ammoStars2)
      .Field("coinsStars1", &UpgradeBar::coinsStars1)
      .Field("coinsStars2", &UpgradeBar::coinsStars2)
      .Field("price", &UpgradeBar::price)
      .Field("speedCost", &UpgradeBar::speedCost)
      .Field("armorCost", &UpgradeBar::armorCost)
      .Field("ammoCost", &UpgradeBar::ammoCost)
      .Field("coinsCost", &UpgradeBar::coinsCost)
      .Field("gemsText", &UpgradeBar::gemsText)
      .Field("speedPanel", &UpgradeBar::speedPanel)
      .Field("armorPanel", &UpgradeBar::armorPanel)
      .Field("ammoPanel", &UpgradeBar::ammoPanel)
      .Field("coinsPanel", &UpgradeBar::coinsPanel)
      .Field("speedButton", &UpgradeBar::speedButton)
      .Field("armorButton", &UpgradeBar::armorButton)
      .Field("ammoButton", &UpgradeBar::ammoButton)
      .Field("coinsButton", &UpgradeBar::coinsButton)
      .Field("speedEnabled", &UpgradeBar::speedEnabled)
      .Field("armorEnabled", &UpgradeBar::armorEnabled)
      .Field("ammoEnabled", &UpgradeBar::ammoEnabled)
      .Field("coinMultEnabled", &UpgradeBar::coinMultEnabled)
      .Method("UpgradeSpeedPressed", &UpgradeBar::UpgradeSpeedPressed)
      .Method("UpgradeArmorPressed", &UpgradeBar::UpgradeArmorPressed)
      .Method("UpgradeAmmoPressed", &UpgradeBar::UpgradeAmmoPressed)
      .Method("UpgradeCoinPressed", &UpgradeBar::UpgradeCoinPressed)
      .Method("OpenSpeedPanel", &UpgradeBar::OpenSpeedPanel)
      .Method("OpenArmorPanel", &UpgradeBar::OpenArmorPanel)
      .Method("OpenAmmoPanel", &UpgradeBar::OpenAmmoPanel)
      .Method("OpenCoinsPanel", &UpgradeBar::OpenCoinsPanel)
      .Method("UpdateUI", &UpgradeBar::UpdateUI)
      .Method("UpgradeSuccess", &UpgradeBar::UpgradeSuccess);
}

int UpgradeBar::PriceAt(int level) const {
  // Guards the cast and the index below: a table of 5 prices answers levels 0 to 4, and level 5 or
  // a negative level gives -1, which callers must treat as not for sale.
  if (level < 0 || level >= static_cast<int>(price.size())) return -1;
  return price[static_cast<std::size_t>(level)];
}

// Draws one upgrade from its level: both star rows show the same count, and the cost, button and
// affordable marker depend on whether a next level exists.
void UpgradeBar::ShowUpgrade(std::int32_t level, const Stars& row1, const Stars& row2, const Ref<Text>& cost,
                             const Ref<GameObject>& button, const Ref<GameObject>& affordable) {
  for (const Stars* row : {&row1, &row2})
    for (std::size_t i = 0; i < row->size() && i < 5; ++i)
      if (Image* star = (*row)[i].get()) star->SetEnabled(static_cast<int>(i) < level);
  // The last level that can still be raised is one below the maximum; at the maximum the cost is
  // blank and both button and marker are hidden.
  const bool buyable = level <= GameController::kMaxUpgradeLevel - 1;
  const int p = PriceAt(level);
  if (cost) cost->text = buyable && p >= 0 ? std::to_string(p) : std::string();
  if (button) button->SetActive(buyable);
  // With a price of 8 the marker shows from 8 gems upward; at 7 the button stays visible without
  // it. The p >= 0 test keeps a missing price of -1 from passing as affordable.
  if (affordable) affordable->SetActive(buyable && p >= 0 && GameController::numGems >= p);
}

void UpgradeBar::UpdateUI() {
  ShowUpgrade(GameController::speedLevel, speedStars1, speedStars2, speedCost, speedButton, speedEnabled);
  ShowUpgrade(GameController::armorLevel, armorStars1, armorStars2, armorCost, armorButton, armorEnabled);
  ShowUpgrade(GameController::ammoLevel, ammoStars1, ammoStars2, ammoCost, ammoButton, ammoEnabled);
  ShowUpgrade(GameController::coinMultLevel, coinsStars1, coinsStars2, coinsCost, coinsButton, coinMultEnabled);
  if (gemsText) gemsText->text = std::to_string(GameController::numGems);
}

// The shared purchase path; upgrade is the GameController function that matches the level passed
// in, so the two arguments must name the same upgrade.
void UpgradeBar::Buy(std::int32_t level, void (*upgrade)()) {
  // A finished upgrade is ignored silently, whereas a missing price or too few gems plays the
  // error sound.
  if (level >= GameController::kMaxUpgradeLevel) return;
  const int p = PriceAt(level);
  if (p < 0 || GameController::numGems < p) {
    SoundManager::PlaySound2D(GameSound::Menu_Error, 1);
    return;
  }
  // Payment and upgrade both come before UpgradeSuccess, so its single save covers the two
  // together.
  GameController::GetGems(-p);
  upgrade();
  UpgradeSuccess();
}

void UpgradeBar::UpgradeSpeedPressed() { Buy(GameController::speedLevel, &GameController::UpgradeSpeed); }
void UpgradeBar::UpgradeArmorPressed() { Buy(GameController::armorLevel, &GameController::UpgradeArmor); }
void UpgradeBar::UpgradeAmmoPressed() { Buy(GameController::ammoLevel, &GameController::UpgradeAmmo); }
void UpgradeBar::UpgradeCoinPressed() { Buy(GameController::coinMultLevel, &GameController::UpgradeCoinMult); }

// Saves before redrawing; it is also registered as a method, so it can be called by name without a
// purchase.
void UpgradeBar::UpgradeSuccess() {
  GameController::Save();
  UpdateUI();
  SoundManager::PlaySound2D(GameSound::Menu_Coin_ChaChing, 1);
}

namespace {
void OpenPanel(std::int32_t level, const Ref<GameObject>& panel) {
  // The maximum level is included, so a finished upgrade can still be looked at, with ShowUpgrade
  // hiding its button.
  if (panel && level <= GameController::kMaxUpgradeLevel) panel->SetActive(true);
}
}  // namespace

void UpgradeBar::OpenSpeedPanel() { OpenPanel(GameController::speedLevel, speedPanel); }
void UpgradeBar::OpenArmorPanel() { OpenPanel(GameController::armorLevel, armorPanel); }
void UpgradeBar::OpenAmmoPanel() { OpenPanel(GameController::ammoLevel, ammoPanel); }
void UpgradeBar::OpenCoinsPanel() { OpenPanel(GameController::coinMultLevel, coinsPanel); }

}  // namespace game
