// The reward panels as scene 0 places them: a locker crate opened through its animations and
// accepted, the locker's prize crate spinning into a crate, the free coin box of the start
// screen, and the results screen's prize crate reaching the crate menu.
#include <gtest/gtest.h>

#include "../../ui/menus/FirstSceneFixture.h"
#include "engine/core/Random.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/progression/rewards/LootBox.h"
#include "game/progression/rewards/PrizePanel.h"
#include "game/progression/rewards/RewardBox.h"
#include "game/progression/rewards/TrophiesManager.h"
#include "engine/ui/Text.h"
#include "game/progression/wardrobe/Clothing.h"
#include "game/ui/menus/MenuCharacter.h"
#include "game/ui/menus/MenuMatchOverMP.h"

namespace menustest {

using game::Clothing;
using game::LootBox;

// Drives the reward panels through the real first scene: tests press buttons by their path, let
// time pass, then check what is shown, what the LootBox holds and what was stored. Every crate
// ends at the same stage, whichever screen it was started from.
class RewardsScene : public FirstScene {
 protected:
  // A random script or LootBox static left behind would decide the prizes of the next test in the
  // process.
  ~RewardsScene() override {
    engine::Random::ClearScript();
    LootBox::ResetStatics();
  }
  static constexpr const char* kStage = "CrateMenu/Opener/Stage";
  // Looks the box up afresh on each call, so a test need not keep a pointer across menu changes.
  static LootBox* Stage() { return At(kStage)->GetComponent<LootBox>(); }
};

TEST_F(RewardsScene, ALockerCrateOpensThroughItsAnimationsAndIsWorn) {
  game::MenusManager::Instance()->OpenMenu(game::MenuType::CHARACTER);
  world.Step();
  EXPECT_FALSE(Shown(kStage));
  Press("Menus/LockerMenu/Content/Crates/CommonCrate");
  EXPECT_TRUE(Shown(kStage));
  LootBox* box = Stage();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->noDuplicates) << "locker crates roll no duplicates";
  // The press only starts the opening. Nothing here calls the reveal, so doneOpening can turn true
  // only if the animation events fire within these two seconds.
  world.StepSeconds(2);
  EXPECT_TRUE(box->doneOpening) << "the crate's animation events reveal the prize";
  // With no crate opened before, the prize is a fixed shirt, so this test needs no random script.
  EXPECT_EQ(box->clothingLootId, "clothing_shirt_02");
  ASSERT_TRUE(box->clothingLootVisual);
  EXPECT_EQ(box->clothingLootVisual->transform().localScale(), engine::Vector3::one);
  EXPECT_EQ(box->clothingLootVisual->layer(), 5);
  // The first prize has its own button group. Equip selects the shirt at once, while the stage
  // takes up to a second to close.
  Press(std::string(kStage) + "/PlayButtons1stTime/Equip");
  EXPECT_EQ(Clothing::SelectedClothingId(Clothing::Type::SHIRT), "clothing_shirt_02");
  world.StepSeconds(1);
  EXPECT_FALSE(Shown(kStage));
  EXPECT_EQ(PlayerPrefs::GetInt(LootBox::kOpenedKey, 0), 1);
  EXPECT_FALSE(box->clothingLootVisual) << "the shown model goes with the menu";

  // An empty balance makes the refusal depend on the price alone: the press must leave the stage
  // hidden.
  Balance(0, 0);
  Press("Menus/LockerMenu/Content/Crates/UncommonCrate");
  EXPECT_FALSE(Shown(kStage)) << "5 gems short";
}

TEST_F(RewardsScene, GemsFromACrateFlyIntoTheBar) {
  game::MenusManager::Instance()->OpenMenu(game::MenuType::CHARACTER);
  world.Step();
  // Setting the counter to 3 makes the next crate the fourth, without opening three others first.
  PlayerPrefs::SetInt(LootBox::kOpenedKey, 3);
  // Starting from zero gems makes the final balance exactly what the crate paid.
  Balance(0, 0);
  Press("Menus/LockerMenu/Content/Crates/CommonCrate");
  world.StepSeconds(2);
  ASSERT_TRUE(Stage()->lootIsGems) << "the fourth common crate gives gems";
  EXPECT_TRUE(Shown(std::string(kStage) + "/AcceptGems"));
  Press(std::string(kStage) + "/AcceptGems");
  EXPECT_FALSE(Shown(std::string(kStage) + "/AcceptGems"));
  // A second finish after the accept press must change nothing. If both paid, the balance would be
  // 6 and the opened count 5.
  Stage()->FinishLootBox(true);
  // Leaves time for the flying gems to arrive before the balance is read.
  world.StepSeconds(3);
  EXPECT_EQ(PlayerPrefs::GetInt("numGems", 0), 3) << "3 gems, paid once";
  EXPECT_EQ(PlayerPrefs::GetInt(LootBox::kOpenedKey, 0), 4);
}

TEST_F(RewardsScene, ResultsThatReachATierAnnounceTheTrophy) {
  game::MenuMatchOverMP* results = game::MenuMatchOverMP::Instance();
  ASSERT_NE(results, nullptr);
  // One point short of the first threshold, so the smallest gain from this match is enough to
  // cross 100 and reach tier index 0.
  PlayerPrefs::SetInt("highScore", 99);
  results->Populate(1, 14);
  EXPECT_TRUE(results->newTrophy);
  EXPECT_EQ(game::TrophiesManager::trophyUnlocked, 0);
  EXPECT_EQ(results->trophyKills->text, "100") << "the threshold of the tier just reached";
}

TEST_F(RewardsScene, TheLockersPrizeCrateSpinsIntoACrate) {
  game::MenusManager::Instance()->OpenMenu(game::MenuType::CHARACTER);
  world.Step();
  // The crate costs 100, so 120 leaves 20. That is too little for another, which is why the
  // disabled overlay appears straight away.
  Balance(120, 0);
  // The scripted draw makes the spin land on a common crate instead of depending on the seed.
  engine::Random::Script({0.5f});
  Press("Menus/LockerMenu/Content/Crates/PrizeCrate");
  EXPECT_EQ(PlayerPrefs::GetInt("numCoins", 0), 20);
  EXPECT_TRUE(Shown("Menus/LockerMenu/Content/PrizePanel/Blocker"));
  EXPECT_TRUE(Shown("Menus/LockerMenu/Content/Crates/PrizeCrate/DisabledPrize")) << "the overlay follows the coins";
  // Long enough for the spin to finish and lift the blocker, short enough that the crate it won is
  // still busy opening.
  world.StepSeconds(2.6);
  EXPECT_FALSE(Shown("Menus/LockerMenu/Content/PrizePanel/Blocker"));
  EXPECT_TRUE(Shown(kStage));
  EXPECT_TRUE(Stage()->Busy());
  EXPECT_EQ(Stage()->lootRarity, game::Rarity::COMMON);
}

TEST_F(RewardsScene, TheResultsScreenReachesTheCrateMenu) {
  game::MenuMatchOverMP* results = game::MenuMatchOverMP::Instance();
  ASSERT_NE(results, nullptr);
  ASSERT_TRUE(results->prizePanel);
  game::MenusManager::Instance()->OpenMenu(game::MenuType::MP_MATCH_OVER);
  world.Step();
  // Exactly the price: a balance equal to the cost must be accepted.
  Balance(100, 0);
  engine::Random::Script({0.5f});
  // Called directly, without a button press. The spin flag is set within the call, before any
  // frame runs.
  results->OpenPrizeCrate();
  EXPECT_TRUE(results->prizePanel->doingSpin);
  world.StepSeconds(2.6);
  EXPECT_TRUE(Shown(kStage));
}

TEST_F(RewardsScene, TheStartScreensFreeBoxPaysOnce) {
  ASSERT_TRUE(Start()->rewardBox);
  const std::string box = "Menus/StartMenu/Content/RewardBox";
  // The fresh profile has run no match, so the box must stay hidden even after a frame.
  world.Step();
  EXPECT_FALSE(Shown(box + "/PrizeButton")) << "before any match";
  // The box is due after at least one match and with the menu tutorial at status 2. Both are
  // picked up on the next frame, without reloading the scene.
  game::GameController::matchesRun = 1;
  game::GameController::menuTutorialStatus = 2;
  Balance(0, 0);
  world.Step();
  ASSERT_TRUE(Shown(box + "/PrizeButton"));
  // A draw of 0 gives the prize of 20 coins checked below.
  engine::Random::Script({0.0f});
  // The two presses come with no step of the test between them, so a box that paid for each would
  // leave 40 coins, not 20.
  Press(box + "/PrizeButton");
  Press(box + "/PrizeButton");
  world.StepSeconds(3);
  EXPECT_EQ(PlayerPrefs::GetInt("numCoins", 0), 20);
  EXPECT_TRUE(Shown(box + "/TimeButton"));
  EXPECT_FALSE(Shown(box + "/PrizeButton"));
}

TEST_F(RewardsScene, PremiumCratesAreOfferedWhileTheirRarityHoldsLockedItems) {
  game::MenusManager::Instance()->OpenMenu(game::MenuType::CHARACTER);
  world.Step();
  EXPECT_FALSE(Shown("Menus/LockerMenu/Content/Crates/UncommonCrate/Disabled"));
  EXPECT_FALSE(Shown("Menus/LockerMenu/Content/Crates/RareCrate/Disabled"));

  // Both premium rarities are emptied across every clothing type, because one locked item of any
  // type would keep its crate on offer.
  const auto& lists = game::PrefabFactory::Instance()->organizedEntries.starterClothingList;
  for (const auto& list : lists)
    for (game::Rarity r : {game::Rarity::UNCOMMON, game::Rarity::RARE})
      for (const std::string& id : list.rarityList[std::size_t(r)].ids) Clothing::UnlockId(id);
  // Going to the start menu and back opens the locker again, so its crates are judged after the
  // unlocks.
  game::MenusManager::Instance()->OpenMenu(game::MenuType::START);
  game::MenusManager::Instance()->OpenMenu(game::MenuType::CHARACTER);
  world.Step();
  EXPECT_TRUE(Shown("Menus/LockerMenu/Content/Crates/UncommonCrate/Disabled")) << "nothing left to win";
  EXPECT_TRUE(Shown("Menus/LockerMenu/Content/Crates/RareCrate/Disabled"));
  // The overlay is only a picture; the button itself must be disabled to refuse a press.
  EXPECT_FALSE(At("Menus/LockerMenu/Content/Crates/RareCrate")->GetComponent<engine::Button>()->enabled());
}

}  // namespace menustest
