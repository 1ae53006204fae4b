// The crate opening on a fixture catalogue: the roll's decision table with scripted draws (first
// crates, the fourth common crate, gems, duplicates in a row, the locker's crates), the reveal's
// buttons, the respin, and closing that counts and pays once.
#include <gtest/gtest.h>

#include "RewardsFixture.h"
#include "game/progression/rewards/LootBox.h"

namespace rewardstest {

using game::LootBox;

// The opened count, the owned items and the duplicate flags decide a roll, so the tests set these
// and then script the random draws. The pool holds eleven commons: index 0 is clothing_shirt_02
// and index k + 1 is common_k, so Pick(3, 11) gives common_2. The box sits on a stage under an
// opener because closing hides the stage's parent, not the stage.
class Crates : public RewardsWorld {
 protected:
  Crates() {
    AddFirstShirts();
    commons = AddItems("common_", 10, 0, Rarity::COMMON);
    // The pool lists the shirts' type first.
    ordered = {"clothing_shirt_02"};
    ordered.insert(ordered.end(), commons.begin(), commons.end());
    GameObject* opener = GameObject::Create("Opener");
    GameObject* stage = Child("Stage", opener);
    box = stage->AddComponent<LootBox>();
    // Each pair holds the address of a box field and the name of the child to put in it, so one
    // loop wires six references. They must be set before ResetLootBox runs.
    for (auto [field, name] : {std::pair{&box->gems, "Gems"}, {&box->tryAgain, "TryAgain"},
                               {&box->playButtons, "PlayButtons"}, {&box->playButtons1stTime, "PlayButtons1stTime"},
                               {&box->acceptGemsButton, "AcceptGems"}, {&box->radialLight, "RadialLight"}})
      *field = Child(name, stage);
    for (int i = 0; i < 3; ++i) box->crateTops.push_back(Child("Top" + std::to_string(i), stage));
    box->ResetLootBox();
  }
  static GameObject* Child(const std::string& name, GameObject* parent) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetParent(&parent->transform(), false);
    return g;
  }
  // Owns the first n of the common ids in pool order.
  void OwnCommons(int n) {
    for (int i = 0; i < n; ++i) Clothing::UnlockId(ordered[std::size_t(i)]);
  }
  // Runs one crate from start to shown prize by calling the steps directly, so no world time
  // passes. The parent is switched on first because an earlier closing may have hidden it. The
  // random draws must be scripted before the call.
  void Reveal(Rarity crate, bool noDuplicates = false) {
    box->transform().parent()->gameObject().SetActive(true);
    box->StartLootBox(static_cast<int>(crate), noDuplicates);
    box->OpenLootBox();
    box->GiveLoot();
    box->ShowItemUIText();
  }
  static bool Shown(const Ref<GameObject>& g) { return g && g->activeSelf(); }

  LootBox* box = nullptr;
  std::vector<std::string> commons, ordered;
};

TEST_F(Crates, TheRollFollowsTheDecisionTable) {
  struct Row {
    const char* what;
    int opened;
    Rarity crate;
    int ownedCommons;
    // The first flag seeds LootBox::lastPrizeWasDuplicate, which is separate from the factory's
    // own flag: the factory's suppresses the duplicate roll, while the box's turns a drawn
    // duplicate into gems.
    bool lastShownWasDuplicate, noDuplicates;
    // Draws are listed in the order they are consumed: the gem roll, the duplicate roll once
    // enough items are owned, then the pick. A row leaves out the draws its case does not make;
    // the first uncommon crate makes none.
    std::vector<float> draws;
    const char* prize;  // "" for gems
    bool duplicate;
  };
  // Above the 0.1 limit for gems, so the roll goes on to the item draw.
  const float skipGems = 0.5f;
  const Row rows[] = {
      {"first common crate: no gems, the fixed shirt", 0, Rarity::COMMON, 0, false, false, {0.0f}, "clothing_shirt_02", false},
      {"first uncommon crate: the other shirt", 0, Rarity::UNCOMMON, 0, false, false, {}, "clothing_shirt_12", false},
      {"second crate: the gem roll does not count", 1, Rarity::COMMON, 0, false, false, {0.0f, Pick(1, 11)}, "common_0", false},
      {"third crate", 2, Rarity::COMMON, 0, false, false, {0.0f, Pick(3, 11)}, "common_2", false},
      {"fourth common crate: gems, nothing drawn", 3, Rarity::COMMON, 0, false, false, {0.9f}, "", false},
      {"fourth uncommon crate: an item", 3, Rarity::UNCOMMON, 0, false, false, {Pick(0, 11)}, "clothing_shirt_02", false},
      {"gems at a roll of 0.1", 4, Rarity::COMMON, 0, false, false, {0.1f}, "", false},
      {"an item above 0.1", 4, Rarity::COMMON, 0, false, false, {0.11f, Pick(0, 11)}, "clothing_shirt_02", false},
      {"a second duplicate in a row: gems", 4, Rarity::COMMON, 9, true, false, {skipGems, 0.0f, Pick(0, 9)}, "", false},
      {"a duplicate after a new item is shown", 4, Rarity::COMMON, 9, false, false, {skipGems, 0.0f, Pick(1, 9)},
       "common_0", true},
      {"a locker crate never rolls a duplicate", 4, Rarity::COMMON, 9, false, true, {skipGems, 0.0f, Pick(1, 2)},
       "common_9", false},
      {"everything owned: gems", 5, Rarity::COMMON, 11, false, false, {skipGems}, "", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Wiping comes before the row's count and items are stored. It also locks what the previous
    // row unlocked: the first row wins clothing_shirt_02, yet the third still picks among eleven
    // locked commons.
    PlayerPrefs::DeleteAll();
    // If the factory's flag stayed set from an earlier row, the duplicate roll would be skipped
    // and the remaining scripted draws would shift by one.
    factory->lastRandomPrizeWasDuplicate = false;
    PlayerPrefs::SetInt(LootBox::kOpenedKey, r.opened);
    // With nine owned, these are the shirt and common_0 to common_7. Pick(1, 9) among the owned
    // gives common_0, and Pick(1, 2) among the two locked gives common_9.
    OwnCommons(r.ownedCommons);
    LootBox::lastPrizeWasDuplicate = r.lastShownWasDuplicate;
    Random::Script(r.draws);
    Reveal(r.crate, r.noDuplicates);
    // An empty script proves the number of draws as well as the result. The locker row, for
    // example, still consumes its duplicate roll of 0.0 although duplicates are off.
    EXPECT_EQ(Random::ScriptedRemaining(), 0u);
    const bool gems = std::string(r.prize).empty();
    EXPECT_EQ(box->lootIsGems, gems);
    EXPECT_EQ(Shown(box->gems), gems);
    if (!gems) {
      EXPECT_EQ(box->clothingLootId, r.prize);
      EXPECT_EQ(box->prizeIsDuplicate, r.duplicate);
      EXPECT_TRUE(Clothing::IsIdUnlocked(r.prize)) << "a new item is owned from the reveal";
    }
    // Gems clear the flag, even when they replaced a second duplicate, so the next duplicate can
    // be shown again.
    EXPECT_EQ(LootBox::lastPrizeWasDuplicate, !gems && r.duplicate);
    EXPECT_TRUE(Shown(box->radialLight));
    box->FinishLootBox(false);
    // Closing takes 0.7 s, and the box stays busy until then. Without this wait the next row's
    // StartLootBox would be ignored.
    world.StepSeconds(0.8);
  }
}

TEST_F(Crates, TheRevealOffersTheButtonsOfWhatCameOut) {
  struct Row {
    const char* what;
    // The duplicate row needs just one owned common: at zero opened crates the prize is the fixed
    // clothing_shirt_02, which is also the first item OwnCommons unlocks.
    int opened, tutorial, ownedCommons;
    std::vector<float> draws;
    bool accept, play, play1st, tryAgain;
  };
  const Row rows[] = {
      {"gems", 3, 3, 0, {0.9f}, true, false, false, false},
      {"a new item during the menu tutorial", 0, 1, 0, {0.5f}, false, false, true, false},
      {"a new item after it", 0, 2, 0, {0.5f}, false, true, false, false},
      {"a duplicate", 0, 2, 1, {0.5f}, false, true, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt(LootBox::kOpenedKey, r.opened);
    GameController::menuTutorialStatus = r.tutorial;
    OwnCommons(r.ownedCommons);
    Random::Script(r.draws);
    Reveal(Rarity::COMMON);
    EXPECT_TRUE(box->doneOpening);
    EXPECT_EQ(Shown(box->acceptGemsButton), r.accept);
    EXPECT_EQ(Shown(box->playButtons), r.play);
    EXPECT_EQ(Shown(box->playButtons1stTime), r.play1st);
    EXPECT_EQ(Shown(box->tryAgain), r.tryAgain);
    box->FinishLootBox(false);
    world.StepSeconds(0.8);
  }
}

TEST_F(Crates, OnlyTheCratesOwnRarityIsShown) {
  Random::Script({0.5f});
  box->StartLootBox(2, false);
  EXPECT_EQ(box->lootRarity, Rarity::RARE);
  // The index in crateTops equals the rarity's number, so crate 2 shows the third top and hides
  // the other two.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Shown(box->crateTops[std::size_t(i)]), i == 2) << i;
  EXPECT_EQ(Plays(GameSound::Menu_CrateOpen), 1);
}

TEST_F(Crates, ClosingCountsWearsAndPaysOnce) {
  Random::Script({0.5f});
  Reveal(Rarity::COMMON);
  ASSERT_EQ(box->clothingLootId, "clothing_shirt_02");
  box->FinishLootBox(true);
  // The box is still closing here, so this call must change neither the count nor the number of
  // equip sounds.
  box->FinishLootBox(true);
  EXPECT_EQ(PlayerPrefs::GetInt(LootBox::kOpenedKey, 0), 1) << "a double tap counts one crate";
  EXPECT_EQ(GameController::menuTutorialStatus, 1) << "the first crate advances the menu tutorial";
  EXPECT_EQ(Clothing::SelectedClothingId(Clothing::Type::SHIRT), "clothing_shirt_02");
  EXPECT_EQ(Plays(GameSound::Gameplay_Equip_Clothing), 1);
  EXPECT_TRUE(box->transform().parent()->gameObject().activeSelf());
  world.StepSeconds(0.75);
  EXPECT_FALSE(box->transform().parent()->gameObject().activeSelf()) << "the stage's parent hides 0.7 s later";

  box->transform().parent()->gameObject().SetActive(true);
  // The shirt is owned now, which leaves ten locked commons. One owned item is below the duplicate
  // threshold, so the pick follows the gem roll directly.
  Random::Script({0.5f, Pick(1, 10)});
  Reveal(Rarity::COMMON);
  box->FinishLootBox(false);
  EXPECT_EQ(PlayerPrefs::GetInt(LootBox::kOpenedKey, 0), 2);
  EXPECT_EQ(Clothing::SelectedClothingId(Clothing::Type::SHIRT), "clothing_shirt_02") << "closing wears nothing";
  EXPECT_EQ(Plays(GameSound::Menu_Back), 1);
}

TEST_F(Crates, ACrateUnderWayIgnoresASecondStartAndASecondRoll) {
  Random::Script({0.5f});
  box->StartLootBox(0, false);
  EXPECT_TRUE(box->Busy());
  // Ignored because the box is busy; otherwise the rarity would change to RARE halfway through the
  // common crate.
  box->StartLootBox(2, false);
  EXPECT_EQ(box->lootRarity, Rarity::COMMON);
  box->GiveLoot();
  const std::string first = box->clothingLootId;
  // The prize is fixed by the first call. A second roll could replace an item that the player
  // already owns.
  box->GiveLoot();
  EXPECT_EQ(box->clothingLootId, first);
  EXPECT_EQ(Random::ScriptedRemaining(), 0u);
  // The loot is rolled but not yet shown, so this close has no effect. The same call after
  // ShowItemUIText counts the crate.
  box->FinishLootBox(true);
  EXPECT_EQ(PlayerPrefs::GetInt(LootBox::kOpenedKey, 0), 0) << "no closing before the reveal";
  box->ShowItemUIText();
  box->FinishLootBox(true);
  EXPECT_EQ(PlayerPrefs::GetInt(LootBox::kOpenedKey, 0), 1);
  EXPECT_TRUE(box->Busy()) << "closing";
  world.StepSeconds(0.75);
  EXPECT_FALSE(box->Busy());
}

TEST_F(Crates, ARespinAfterADuplicateIsFreeAndNeverRepeatsIt) {
  struct Row {
    float gemRoll;
    bool gems;
  };
  // A respin gives gems up to 0.35, compared with 0.1 for a normal crate. The two rolls sit on
  // either side of that limit.
  for (const Row& r : {Row{0.35f, true}, Row{0.36f, false}}) {
    SCOPED_TRACE(r.gemRoll);
    PlayerPrefs::DeleteAll();
    factory->lastRandomPrizeWasDuplicate = LootBox::lastPrizeWasDuplicate = false;
    PlayerPrefs::SetInt(LootBox::kOpenedKey, 4);
    OwnCommons(9);
    // The gem roll misses, 0.0 hits the duplicate chance, and index 1 of the nine owned items is
    // common_0.
    Random::Script({0.5f, 0.0f, Pick(1, 9)});
    Reveal(Rarity::COMMON);
    ASSERT_TRUE(box->prizeIsDuplicate);
    ASSERT_TRUE(factory->lastRandomPrizeWasDuplicate);
    // The pool remembers its duplicate: the respin draws among the locked ones only.
    Random::Script(r.gems ? std::vector<float>{r.gemRoll} : std::vector<float>{r.gemRoll, Pick(0, 2)});
    // The respin needs just a gem roll and a pick, with no duplicate roll between them. The locked
    // items are common_8 and common_9, so index 0 gives common_8.
    box->RestartLootbox();
    EXPECT_TRUE(box->respin);
    box->OpenLootBox();
    box->GiveLoot();
    box->ShowItemUIText();
    EXPECT_FALSE(box->respin);
    EXPECT_EQ(box->lootIsGems, r.gems);
    if (!r.gems) {
      EXPECT_EQ(box->clothingLootId, "common_8");
      EXPECT_FALSE(box->prizeIsDuplicate);
    }
    EXPECT_EQ(Random::ScriptedRemaining(), 0u);
    // The last prize was gems or a new item, so this call must be ignored and leave the finished
    // prize in place.
    box->RestartLootbox();
    EXPECT_FALSE(box->respin) << "no try again after gems or a new item";
    box->FinishLootBox(false);
    EXPECT_EQ(PlayerPrefs::GetInt(LootBox::kOpenedKey, 0), 5) << "the respin is not counted";
    world.StepSeconds(0.8);
  }
}

TEST_F(Crates, ARespinOnAnOwnedFirstShirtDrawsFromThePool) {
  Clothing::UnlockId("clothing_shirt_02");
  Random::Script({0.5f});
  Reveal(Rarity::COMMON);
  ASSERT_EQ(box->clothingLootId, "clothing_shirt_02");
  ASSERT_TRUE(box->prizeIsDuplicate) << "an owned first shirt shows as a duplicate";
  EXPECT_TRUE(Shown(box->tryAgain));
  // The crate is not counted yet, so the opened count is still zero, but a respin skips the fixed
  // first shirt. 0.9 misses the gems, and index 0 of the ten locked commons is common_0.
  Random::Script({0.9f, Pick(0, 10)});
  box->RestartLootbox();
  box->GiveLoot();
  box->ShowItemUIText();
  EXPECT_EQ(box->clothingLootId, "common_0");
  EXPECT_FALSE(box->prizeIsDuplicate);
}

TEST_F(Crates, HidingTheMenuAbandonsTheCrateUncounted) {
  Random::Script({0.5f});
  Reveal(Rarity::COMMON);
  // Hiding the parent ends the crate without FinishLootBox, so neither the count nor the busy
  // state may depend on a proper close.
  box->transform().parent()->gameObject().SetActive(false);
  EXPECT_FALSE(box->Busy());
  EXPECT_EQ(PlayerPrefs::GetInt(LootBox::kOpenedKey, 0), 0);
  EXPECT_TRUE(Clothing::IsIdUnlocked("clothing_shirt_02")) << "a new item stays owned";
}

}  // namespace rewardstest
