// The locker of scene 0: buying upgrades from the shared price table, crate prices, the prize
// overlay under 100 coins, the menu tutorial's two locker steps, and the rewarded-video panels.
#include <gtest/gtest.h>

#include "FirstSceneFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progression/rewards/LootBoxMenuController.h"
#include "game/ui/menus/MenuCharacter.h"
#include "game/ui/menus/UpgradeBar.h"
#include "game/ui/menus/WatchAgainMenu.h"
#include "game/ui/text/Localizer.h"

namespace menustest {

using game::GameController;
using game::MenuCharacter;
using game::MenuType;
using game::UpgradeBar;

// Works the locker and the video panels of the real scene by calling their handlers directly, then
// reads the result from the preferences, the game's static levels and the visible objects. The
// fixture opens the locker on top of the booted scene. Tests set balances and levels first,
// because the handlers decide from those. Where gems or coins travel through the currency bar, the
// clock has to run before the balance is read.
class Locker : public FirstScene {
 protected:
  Locker() {
    game::MenusManager::Instance()->OpenMenu(MenuType::CHARACTER);
    bar = At(kBar)->GetComponent<UpgradeBar>();
  }
  static constexpr const char* kBar = "Menus/LockerMenu/Content/Upgrades";
  // An empty star slot counts as unlit, so a row with missing images fails the count instead of
  // crashing.
  static int LitStars(const UpgradeBar::Stars& row) {
    int n = 0;
    for (const auto& s : row) n += s && s->enabled() ? 1 : 0;
    return n;
  }
  UpgradeBar* bar = nullptr;
};

TEST_F(Locker, UpgradesAreBoughtWithGemsAtTheLevelsPrice) {
  ASSERT_NE(bar, nullptr);
  // Pins the table first, because the gem amounts in the rows below are chosen to sit at or just
  // under these prices.
  ASSERT_EQ(bar->price, (std::vector<std::int32_t>{3, 5, 8, 12, 20}));
  struct Row {
    int level, gems;
    bool bought;
  };
  // Level 2 costs 8, so 8 gems buy it and leave 0; level 3 costs 12, so 11 gems are refused. Level
  // 5 is past the last price and is refused even with 100 gems.
  const Row rows[] = {{0, 3, true},  {0, 2, false},  {2, 8, true},   {3, 11, false},
                      {4, 20, true}, {4, 19, false}, {5, 100, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE("level " + std::to_string(r.level) + " with " + std::to_string(r.gems) + " gems");
    Balance(0, r.gems);
    GameController::speedLevel = r.level;
    bar->UpgradeSpeedPressed();
    // Level 5 would index past the five prices, so it gets a dummy 0; that row expects no purchase
    // and does not use it.
    const int price = r.level < 5 ? bar->price[static_cast<std::size_t>(r.level)] : 0;
    EXPECT_EQ(GameController::speedLevel, r.bought ? r.level + 1 : r.level);
    EXPECT_EQ(PlayerPrefs::GetInt("numGems", 0), r.bought ? r.gems - price : r.gems);
    // The saved level is checked after a purchase only, as a refusal has nothing to save.
    if (r.bought) {
      EXPECT_EQ(PlayerPrefs::GetInt("speedLevel", -1), r.level + 1);
    }
  }
}

TEST_F(Locker, TheLastLevelLightsEveryStarAndHidesTheButton) {
  Balance(0, 20);
  GameController::armorLevel = 4;
  // The level was set directly on the static, so the bar has to be told to redraw before its
  // button and cost are read.
  bar->UpdateUI();
  EXPECT_TRUE(Shown(std::string(kBar) + "/Armor/Buy"));
  EXPECT_EQ(At(std::string(kBar) + "/Armor/Buy/Cost")->GetComponent<Text>()->text, "20");
  EXPECT_TRUE(Shown(std::string(kBar) + "/Armor/Affordable"));
  bar->UpgradeArmorPressed();
  EXPECT_EQ(GameController::armorLevel, 5);
  // The default of -1 tells a stored zero from a balance that was not written.
  EXPECT_EQ(PlayerPrefs::GetInt("numGems", -1), 0);
  EXPECT_FALSE(Shown(std::string(kBar) + "/Armor/Buy"));
  EXPECT_EQ(LitStars(bar->armorStars1), 5);
  EXPECT_EQ(LitStars(bar->armorStars2), 5);
  EXPECT_EQ(LitStars(bar->speedStars1), 0);
}

TEST_F(Locker, AShortPriceTableRefusesInsteadOfReadingPastItsEnd) {
  bar->price = {3, 5};
  Balance(0, 1000);
  // Level 3 would need the fourth price but the table has two. Even 1000 gems must then change
  // neither level nor balance.
  GameController::ammoLevel = 3;
  bar->UpgradeAmmoPressed();
  EXPECT_EQ(GameController::ammoLevel, 3);
  EXPECT_EQ(PlayerPrefs::GetInt("numGems", 0), 1000);
  // Index 2 is the first one past a two-entry table, and -1 stands for no price.
  EXPECT_EQ(bar->PriceAt(2), -1);
}

TEST_F(Locker, CratesCostZeroFiveOrFifteenGems) {
  struct Row {
    int type, gems, left;
    bool opened;
  };
  // Each paid crate is tried at its exact price and one gem short: 15 gems open type 2 and leave
  // 0, 14 stay untouched. Types 3 and -2 lie outside the range on either side and are refused
  // although 50 gems would cover any crate.
  const Row rows[] = {{0, 0, 0, true},    {1, 5, 0, true},    {1, 4, 4, false},   {2, 15, 0, true},
                      {2, 14, 14, false}, {3, 50, 50, false}, {-2, 50, 50, false}};
  MenuCharacter* locker = MenuCharacter::Instance();
  ASSERT_NE(locker, nullptr);
  for (const Row& r : rows) {
    SCOPED_TRACE("crate " + std::to_string(r.type) + " with " + std::to_string(r.gems) + " gems");
    ASSERT_TRUE(locker->lootBox);
    // Hidden again for each row; otherwise an opener left showing by an earlier purchase would
    // make a refused one look opened.
    locker->lootBox->gameObject().SetActive(false);
    Balance(0, r.gems);
    locker->BuyLootBox(r.type);
    EXPECT_EQ(PlayerPrefs::GetInt("numGems", -1), r.left);
    EXPECT_EQ(Shown("CrateMenu/Opener"), r.opened);
  }
}

TEST_F(Locker, ThePrizeOverlayCoversTheCrateUnderAHundredCoins) {
  // The two sides of the limit: 99 is covered, 100 is not.
  for (int coins : {99, 100}) {
    Balance(coins, 0);
    MenuCharacter::Instance()->CheckCoins();
    EXPECT_EQ(Shown("Menus/LockerMenu/Content/Crates/PrizeCrate/DisabledPrize"), coins < 100) << coins;
  }
}

TEST_F(Locker, TheFirstVisitAndTheFirstEquipAdvanceTheMenuTutorial) {
  // The fixture already has the locker open, and opening the current menu again does nothing.
  // Going back to the start screen first makes the next OpenMenu a real visit.
  game::MenusManager::Instance()->OpenMenu(MenuType::START);
  GameController::menuTutorialStatus = 1;
  game::MenusManager::Instance()->OpenMenu(MenuType::CHARACTER);
  EXPECT_EQ(GameController::menuTutorialStatus, 2);
  EXPECT_FALSE(Shown("Menus/LockerMenu/Content/TutorialUpgrades"));
  MenuCharacter::Instance()->CheckDoTutorial();
  EXPECT_EQ(GameController::menuTutorialStatus, 3);
  EXPECT_TRUE(Shown("Menus/LockerMenu/Content/TutorialUpgrades"));
  // A repeated call at status 3 must leave it there, so the step is not counted twice.
  MenuCharacter::Instance()->CheckDoTutorial();
  EXPECT_EQ(GameController::menuTutorialStatus, 3);
}

}  // namespace menustest

namespace menustest {

// Starts from the scene as booted, without opening the locker, since the video panels live outside
// it.
class RewardedVideos : public FirstScene {};

TEST_F(RewardedVideos, EachFinishedVideoOwesAGemAndAcceptingPaysThemOnce) {
  auto* panel = At("Windows/WatchAgain")->GetComponent<game::WatchAgainMenu>();
  ASSERT_NE(panel, nullptr);
  panel->FinishedRewardedVideo();
  panel->FinishedRewardedVideo();
  EXPECT_TRUE(Shown("Windows/WatchAgain/BG"));
  EXPECT_EQ(panel->price, 2);
  EXPECT_EQ(At("Windows/WatchAgain/BG/Card/Price")->GetComponent<Text>()->text, "2");
  EXPECT_FALSE(Shown("Windows/WatchAgain/BG/Card/Close")) << "no way out before the gems are taken";
  // Two videos are finished by now, so the frame shown must be number 2 and the first must be off.
  panel->ShowFrame();
  EXPECT_TRUE(Shown("Windows/WatchAgain/BG/Card/Frames/Frame2"));
  EXPECT_FALSE(Shown("Windows/WatchAgain/BG/Card/Frames/Frame0"));
  panel->AcceptRewardedGems();
  EXPECT_FALSE(Shown("Windows/WatchAgain/BG"));
  EXPECT_EQ(panel->price, 0);
  EXPECT_EQ(panel->adNum, 0);
  // The gems reach the balance by way of the currency bar, so its icons need time to land.
  world.StepSeconds(3);
  EXPECT_EQ(PlayerPrefs::GetInt("numGems", 0), 2);
  // The price is back at 0, so a second tap has nothing to pay out.
  panel->AcceptRewardedGems();
  world.StepSeconds(1);
  EXPECT_EQ(PlayerPrefs::GetInt("numGems", 0), 2) << "nothing is owed any more";
}

TEST_F(RewardedVideos, WithoutTheBarTheOwedGemsArePaidStraightAway) {
  Object::Destroy(&game::CurrencyUI::Instance()->gameObject());
  // Destroy takes effect with the step, after which Instance must be null for the direct payment
  // to be what is tested.
  world.Step();
  ASSERT_EQ(game::CurrencyUI::Instance(), nullptr);
  auto* panel = At("Windows/WatchAgain")->GetComponent<game::WatchAgainMenu>();
  panel->FinishedRewardedVideo();
  panel->AcceptRewardedGems();
  // Read without running the clock: with no bar there is no flight to wait for.
  EXPECT_EQ(PlayerPrefs::GetInt("numGems", 0), 1);
  EXPECT_EQ(panel->price, 0);
}

TEST_F(RewardedVideos, TheLockersVideoPaysTwentyCoinsAndSaysSo) {
  Balance(0, 0);
  MenuCharacter::Instance()->FinishedRewardedVideo();
  EXPECT_TRUE(Shown("Windows/ConfirmationWindow/Window"));
  // The expected text comes from the same Localizer call with 20 filled in, so the check does not
  // depend on the wording of one language.
  EXPECT_EQ(At("Windows/ConfirmationWindow/Window/Card/Text")->GetComponent<Text>()->text, game::Localizer::String("mf_77", false, {"20"}));
  world.StepSeconds(3);
  EXPECT_EQ(PlayerPrefs::GetInt("numCoins", 0), 20);
}

}  // namespace menustest
