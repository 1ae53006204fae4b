// The prize crate: too few coins, the paid spin and its re-entry, the wheel's weights and the
// fixed rarities of the 5th and 8th crate with the rarity correction, and the crate it opens.
#include <gtest/gtest.h>

#include "RewardsFixture.h"
#include "game/progression/rewards/LootBoxMenuController.h"
#include "game/progression/rewards/PrizePanel.h"

namespace rewardstest {

using game::LootBox;
using game::PrizePanel;

// A panel takes the coins and draws a rarity, then passes it through the controller to a real
// LootBox, so the tests can follow a spin into its crate. The spin's later steps are called by
// hand or forced by hiding the panel.
class PrizeCrate : public RewardsWorld {
 protected:
  PrizeCrate() {
    AddFirstShirts();
    blues = AddItems("blue_", 2, 0, Rarity::UNCOMMON);
    AddItems("common_", 3, 0, Rarity::COMMON);
    GameObject* opener = GameObject::Create("Opener");
    controller = opener->AddComponent<game::LootBoxMenuController>();
    GameObject* stage = GameObject::Create("Stage");
    stage->transform().SetParent(&opener->transform(), false);
    box = stage->AddComponent<LootBox>();
    controller->lootBox = box;
    // The crate menu starts hidden, because a crate on show makes the panel refuse a new spin.
    opener->SetActive(false);
    panel = GameObject::Create("PrizePanel")->AddComponent<PrizePanel>();
    panel->lootBox = controller;
    blocker = GameObject::Create("Blocker");
    blocker->SetActive(false);
    panel->rayBlockers = {blocker};
  }

  game::LootBoxMenuController* controller = nullptr;
  LootBox* box = nullptr;
  PrizePanel* panel = nullptr;
  GameObject* blocker = nullptr;
  std::vector<std::string> blues;
};

TEST_F(PrizeCrate, TooFewCoinsOnlySoundsAnError) {
  Coins(99);
  panel->OpenPrizeCrate();
  EXPECT_EQ(Plays(GameSound::Menu_Error), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("numCoins", 0), 99);
  EXPECT_FALSE(panel->doingSpin);
  EXPECT_FALSE(blocker->activeSelf());
}

TEST_F(PrizeCrate, AHundredCoinsSpinTheWheelOnceAndItEndsInACrate) {
  Coins(150);
  // With no crates opened, a wheel draw of 0.5 lands on COMMON.
  Random::Script({0.5f});
  panel->OpenPrizeCrate();
  EXPECT_EQ(PlayerPrefs::GetInt("numCoins", 0), 50);
  EXPECT_TRUE(panel->doingSpin);
  EXPECT_TRUE(blocker->activeSelf()) << "touches are blocked during the spin";
  EXPECT_EQ(panel->prizeType, static_cast<int>(Rarity::COMMON));
  EXPECT_EQ(Plays(GameSound::Menu_Coin_ChaChing), 1);

  // 50 coins are left, less than the price, so the unchanged balance shows that this tap took
  // nothing.
  panel->OpenPrizeCrate();
  EXPECT_EQ(PlayerPrefs::GetInt("numCoins", 0), 50) << "a tap during the spin pays nothing";

  panel->SpinStop();
  EXPECT_EQ(Plays(GameSound::PerkSelect_Other), 1);
  Random::Script({0.5f});
  // Ends the spin: touches are released, the opener is switched on and the box starts with the
  // rarity drawn earlier.
  panel->DoPrizeCrate();
  EXPECT_FALSE(panel->doingSpin);
  EXPECT_FALSE(blocker->activeSelf());
  EXPECT_TRUE(controller->gameObject().activeSelf());
  EXPECT_TRUE(box->Busy());
  EXPECT_EQ(box->lootRarity, Rarity::COMMON);
  EXPECT_FALSE(box->noDuplicates) << "the prize crate's crates may give duplicates";

  // The coins are topped up so that the crate on show, not a lack of money, is what stops this
  // spin.
  Coins(150);
  panel->OpenPrizeCrate();
  EXPECT_EQ(PlayerPrefs::GetInt("numCoins", 0), 150) << "no second spin while its crate is on show";
}

TEST_F(PrizeCrate, TheWheelIsWeightedExceptOnTheFifthAndEighthCrate) {
  struct Row {
    int opened;
    float draw;
    Rarity rarity;
  };
  // The opened count excludes the crate about to be drawn, so 4 means the fifth and 7 the eighth.
  // There the draw has no say: 0.0 gives RARE at zero opened but UNCOMMON at four. At eight the
  // weights apply again.
  const Row rows[] = {{0, 0.0f, Rarity::RARE},     {0, 0.06f, Rarity::UNCOMMON}, {0, 0.3f, Rarity::UNCOMMON},
                      {0, 0.5f, Rarity::COMMON},   {0, 1.0f, Rarity::COMMON},    {4, 0.5f, Rarity::UNCOMMON},
                      {4, 0.0f, Rarity::UNCOMMON}, {7, 0.5f, Rarity::RARE},      {8, 0.5f, Rarity::COMMON}};
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.opened << " opened, draw " << r.draw);
    Random::Script({r.draw});
    EXPECT_EQ(PrizePanel::DrawRarity(r.opened), r.rarity);
  }
}

TEST_F(PrizeCrate, TheFixedRarityIsCorrectedWhenItHoldsNothingLocked) {
  // With both blues owned, the fifth crate's fixed UNCOMMON has nothing locked. Its order tries
  // COMMON next, where items are still locked.
  for (const auto& id : blues) Clothing::UnlockId(id);
  PlayerPrefs::SetInt(LootBox::kOpenedKey, 4);
  Coins(100);
  Random::Script({0.5f});
  panel->OpenPrizeCrate();
  EXPECT_EQ(panel->prizeType, static_cast<int>(Rarity::COMMON)) << "no uncommon left: the next in its order";

  PlayerPrefs::SetInt(LootBox::kOpenedKey, 7);
  // The first spin was never finished, so the flag is cleared by hand; a panel still spinning
  // would ignore the next call.
  panel->doingSpin = false;
  Coins(100);
  Random::Script({0.5f});
  panel->OpenPrizeCrate();
  EXPECT_EQ(panel->prizeType, static_cast<int>(Rarity::RARE)) << "the shirt of the rare list is locked";
}

TEST_F(PrizeCrate, APanelHiddenMidSpinStillOpensItsCrate) {
  Coins(100);
  Random::Script({0.5f, 0.5f});
  panel->OpenPrizeCrate();
  // Hiding the panel completes the spin at once and starts the crate, so the 100 coins already
  // paid are not lost.
  panel->gameObject().SetActive(false);
  EXPECT_FALSE(panel->doingSpin);
  EXPECT_TRUE(box->Busy());
  panel->gameObject().SetActive(true);
  world.Step();
  Coins(100);
  // Hiding the crate menu abandons its crate. This has to come before the next OpenPrizeCrate,
  // which is refused while a crate is on show.
  box->transform().parent()->gameObject().SetActive(false);
  panel->OpenPrizeCrate();
  EXPECT_TRUE(panel->doingSpin) << "the wheel spins again";
}

}  // namespace rewardstest
