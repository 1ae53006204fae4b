/*
 * Sells loot crates for gems, passes coin rewards to the currency bar and advances the menu
 * tutorial. Balances and tutorial status live in GameController, so a purchase changes them there
 * and then refreshes the bar by hand. OpenMenu advances the tutorial from status 1 and
 * CheckDoTutorial acts at status 2, so opening the menu prepares the step that CheckDoTutorial
 * shows.
 */
#include "game/ui/menus/MenuCharacter.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/net/JoinGamePromptController.h"
#include "game/core/profile/GameController.h"
#include "game/core/sound/SoundManager.h"
#include "game/progression/rewards/LootBoxMenuController.h"
#include "game/ui/menus/MenuWindows.h"
#include "game/ui/menus/CurrencyUI.h"
#include "game/ui/text/Localizer.h"

namespace game {

using namespace engine;

MF_COMPONENT(MenuCharacter);

void MenuCharacter::Describe(TypeBuilder& t) {
  Menu::Describe(t);
  t.Field("lootBox", &MenuCharacter::lootBox)
      .Field("vidButton", &MenuCharacter::vidButton)
      .Field("tutorialUpgrades", &MenuCharacter::tutorialUpgrades)
      .Field("DisabledPrize", &MenuCharacter::DisabledPrize)
      .Method("CheckCoins", &MenuCharacter::CheckCoins)
      .Method("CheckDoTutorial", &MenuCharacter::CheckDoTutorial)
      .Method("BuyLootBox", &MenuCharacter::BuyLootBox)
      .Method("PressedOpenPrize", &MenuCharacter::PressedOpenPrize)
      .Method("GiveRewardedCoins", &MenuCharacter::GiveRewardedCoins)
      .Method("FinishedRewardedVideo", &MenuCharacter::FinishedRewardedVideo);
}

void MenuCharacter::Awake() {
  Menu::Awake();
  instance = this;
}

int MenuCharacter::CratePrice(int type) {
  if (type < 0 || type > 2) return -1;
  // Type 0 is free and type 1 costs 5; type 2 leaves the times-five rule, which would give 10.
  return type == 2 ? 15 : type * 5;
}

void MenuCharacter::OpenMenu() {
  Menu::OpenMenu();
  if (CurrencyUI* bar = CurrencyUI::Instance()) bar->UpdateUI();
  if (vidButton) vidButton->SetActive(false);
  CheckCoins();
  if (GameController::menuTutorialStatus == 1) GameController::IncrementMenuTutorialStatus();
  if (JoinGamePromptController* prompts = JoinGamePromptController::Instance())
    prompts->SwitchDisplayMode(JoinGamePromptController::DisplayMode::BOTTOM);
}

void MenuCharacter::CheckCoins() {
  // The overlay shows at 99 coins and is gone at 100.
  if (DisabledPrize) DisabledPrize->SetActive(GameController::numCoins < 100);
}

void MenuCharacter::CheckDoTutorial() {
  if (GameController::menuTutorialStatus != 2) return;
  // Moving past 2 before showing the hint makes a later call return at once; the Save below keeps
  // that step.
  GameController::IncrementMenuTutorialStatus();
  if (tutorialUpgrades) tutorialUpgrades->SetActive(true);
  GameController::Save();
}

void MenuCharacter::BuyLootBox(int type) {
  const int price = CratePrice(type);
  // A number outside the crates would otherwise price it at a negative sum and pay gems out.
  // A crate still on show keeps the stage: paying now would buy a crate that never opens.
  if (price < 0 || (lootBox && lootBox->Busy())) return;
  if (GameController::numGems < price) {
    SoundManager::PlaySound2D(GameSound::Menu_Error, 1);
    return;
  }
  // A negative amount takes gems away. The check above keeps the balance from falling below zero:
  // 15 gems buy type 2 and leave 0.
  GameController::GetGems(-price);
  if (CurrencyUI* bar = CurrencyUI::Instance()) bar->UpdateUI();
  SoundManager::PlaySound2D(GameSound::Menu_GemCollect, 1);
  if (lootBox) {
    lootBox->gameObject().SetActive(true);
    lootBox->Open(type, true);
  }
}

void MenuCharacter::GiveRewardedCoins(int amount) {
  if (CurrencyUI* bar = CurrencyUI::Instance()) bar->GiveRewardedCoins(amount, 0, 0);
}

void MenuCharacter::FinishedRewardedVideo() {
  GiveRewardedCoins(20);
  // The 20 in the text is written out separately from the 20 paid above; the two must match.
  if (ConfirmationWindow* w = ConfirmationWindow::Instance()) w->Open(Localizer::String("mf_77", false, {"20"}));
  if (vidButton) vidButton->SetActive(false);
}

}  // namespace game
