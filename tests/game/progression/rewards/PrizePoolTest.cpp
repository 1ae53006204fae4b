// The crates' prize pool on a fixture catalogue: the fixed first shirts, the rarity cascade, the
// duplicate chance and its threshold, the blacklist, and the wheel's rarity correction.
#include <gtest/gtest.h>

#include "RewardsFixture.h"
#include "game/core/jobs/ObjectPoolManager.h"

namespace rewardstest {

// These tests call the factory's draw directly, without a LootBox, so no gem roll takes part and
// scripts hold just the duplicate roll and the pick. Drawing does not unlock the item: the same
// locked item can come out again until a test calls UnlockId.
class PrizePool : public RewardsWorld {
 protected:
  // The id of the drawn item (returned to the pool), or "" for none.
  std::string Draw(Rarity target, bool shirtsOnly = false, bool noDuplicates = false) {
    Clothing* prize = Clothing::CreateRandomPrize(target, shirtsOnly, noDuplicates);
    if (!prize) return "";
    // The id is copied out before the object goes back to the pool, since a pooled object may be
    // reused afterwards.
    std::string id = prize->Id();
    game::ObjectPoolManager::DestroyPooled(&prize->gameObject());
    return id;
  }
  static bool Owned(const std::string& id) { return Clothing::IsIdUnlocked(id); }
};

TEST_F(PrizePool, FirstCratesGiveTheFixedShirtOfTheirRarityOwnedOrNot) {
  AddFirstShirts();
  AddItems("pants_", 3, 0, Rarity::COMMON);
  EXPECT_EQ(Draw(Rarity::COMMON, true), "clothing_shirt_02");
  EXPECT_EQ(Draw(Rarity::UNCOMMON, true), "clothing_shirt_12");
  Clothing::UnlockId("clothing_shirt_12");
  // clothing_shirt_12 serves both rarities above common, and being owned does not change the
  // choice. The fixed shirts use no random draw.
  EXPECT_EQ(Draw(Rarity::RARE, true), "clothing_shirt_12");
  EXPECT_EQ(Random::ScriptedRemaining(), 0u);
}

TEST_F(PrizePool, ATargetWithNothingLockedFallsToTheRarityBelow) {
  // AddItems takes the number of items and how many of them, from the front, are owned. Here both
  // rares and the first blue are owned, so blues[1] is the one locked item above common.
  const auto rares = AddItems("rare_", 2, 2, Rarity::RARE);
  const auto blues = AddItems("blue_", 2, 1, Rarity::UNCOMMON);
  const auto commons = AddItems("common_", 2, 0, Rarity::COMMON);
  // Three owned rares and blues are below the threshold of four, so the single draw is the pick.
  Random::Script({Pick(0, 1)});
  EXPECT_EQ(Draw(Rarity::RARE), blues[1]) << "no locked rare: the one locked uncommon";
  Clothing::UnlockId(blues[1]);
  // Four owned rares and blues reach the threshold, so the duplicate chance is rolled (and missed).
  Random::Script({0.9f, Pick(1, 2)});
  EXPECT_EQ(Draw(Rarity::RARE), commons[1]);
  // No common is owned, so there is no duplicate roll. Both are still locked, although commons[1]
  // was just drawn.
  Random::Script({Pick(0, 2)});
  EXPECT_EQ(Draw(Rarity::COMMON), commons[0]) << "a common target never looks above";
  for (const auto& id : commons) Clothing::UnlockId(id);
  EXPECT_EQ(Draw(Rarity::RARE), "") << "nothing locked anywhere";
  EXPECT_EQ(Draw(Rarity::COMMON), "");
}

TEST_F(PrizePool, DuplicateChanceFollowsTheOwnedShareAboveTheThreshold) {
  // 8 owned and 2 locked commons, nothing locked above: lerp(0.25, 0.75, 0.8) = 0.65.
  const auto commons = AddItems("common_", 10, 8, Rarity::COMMON);
  struct Case {
    float roll;
    bool noDuplicates;
    bool duplicate;
  };
  // The chance is 0.65, so 0.64 gives a duplicate and 0.66 does not. With duplicates off, even 0.0
  // gives a locked item, but the roll is still consumed.
  const Case cases[] = {{0.64f, false, true}, {0.66f, false, false}, {0.0f, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roll);
    // The first case sets this flag, and a set flag would make the next draw skip its roll.
    factory->lastRandomPrizeWasDuplicate = false;
    // A duplicate is picked among the eight owned items, where index 0 is commons[0]. A new item
    // is picked among the two locked ones, where index 0 is commons[8].
    Random::Script({c.roll, Pick(0, c.duplicate ? 8 : 2)});
    const std::string id = Draw(Rarity::COMMON, false, c.noDuplicates);
    EXPECT_EQ(id, c.duplicate ? commons[0] : commons[8]);
    EXPECT_EQ(factory->lastRandomPrizeWasDuplicate, c.duplicate);
    EXPECT_EQ(Random::ScriptedRemaining(), 0u);
  }
}

TEST_F(PrizePool, TheThresholdIsEightOwnedForCommonsAndFourAbove) {
  struct Case {
    Rarity target;
    int owned;
    bool rolls;
  };
  const Case cases[] = {{Rarity::COMMON, 7, false}, {Rarity::COMMON, 8, true},
                        {Rarity::UNCOMMON, 3, false}, {Rarity::UNCOMMON, 4, true}};
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owned);
    // Empties every clothing type's list so that items of earlier cases do not add to the owned
    // count. The numbered prefix gives each case fresh ids, which no earlier case has unlocked.
    factory->organizedEntries.starterClothingList.assign(game::PrefabFactory::OrganizedEntries::kClothingTypes, {});
    AddItems("set" + std::to_string(k++) + "_", c.owned + 1, c.owned, c.target);
    factory->lastRandomPrizeWasDuplicate = false;
    // A roll of 0 is a duplicate whenever the chance is rolled at all.
    Random::Script({0.0f, 0.0f});
    // With seven owned commons, the first 0.0 is already the pick and takes the one locked item,
    // leaving one draw over. With eight, the first 0.0 hits the duplicate chance and the second
    // picks an owned item.
    const std::string id = Draw(c.target);
    EXPECT_EQ(Owned(id), c.rolls);
    EXPECT_EQ(Random::ScriptedRemaining(), c.rolls ? 0u : 1u) << "below the threshold no chance is rolled";
    // Cases below the threshold leave a draw unused, which is dropped here.
    Random::ClearScript();
  }
}

TEST_F(PrizePool, AfterADuplicateTheNextDrawIsLockedOrNothing) {
  const auto commons = AddItems("common_", 10, 9, Rarity::COMMON);
  factory->lastRandomPrizeWasDuplicate = true;
  // With nine of ten owned, a roll of 0.0 would be a duplicate. Getting the locked commons[9]
  // therefore shows that the set flag skipped the roll.
  Random::Script({0.0f});
  EXPECT_EQ(Draw(Rarity::COMMON), commons[9]) << "the roll is skipped: the first draw picks among locked";
  EXPECT_FALSE(factory->lastRandomPrizeWasDuplicate);
  Clothing::UnlockId(commons[9]);
  factory->lastRandomPrizeWasDuplicate = true;
  EXPECT_EQ(Draw(Rarity::COMMON), "");
  EXPECT_FALSE(factory->lastRandomPrizeWasDuplicate) << "cleared even when nothing is given";
}

TEST_F(PrizePool, BlacklistedItemsNeverAppearAndCountForNothing) {
  const auto blues = AddItems("blue_", 2, 0, Rarity::UNCOMMON);
  const auto commons = AddItems("common_", 9, 8, Rarity::COMMON);
  // The list takes out both blues, one owned common and the one locked common. That leaves seven
  // owned commons and nothing locked that could be given.
  factory->organizedEntries.lootBoxBlacklist = {blues[0], blues[1], commons[0], commons[8]};
  EXPECT_FALSE(factory->ClothingCanAppearInLootBox(blues[0]));
  EXPECT_TRUE(factory->ClothingCanAppearInLootBox(commons[1]));
  EXPECT_FALSE(factory->AnyBluesLocked()) << "only blacklisted blues are locked";
  // Seven owned eligible commons stay below the threshold and the one locked one is blacklisted.
  EXPECT_EQ(Draw(Rarity::UNCOMMON), "");
  EXPECT_EQ(factory->CorrectedRarity(Rarity::UNCOMMON), Rarity::UNCOMMON)
      << "the wheel's correction ignores the blacklist: the blacklisted blues are still locked";
  factory->organizedEntries.lootBoxBlacklist = {blues[0], commons[0]};
  // blues[1] and commons[8] can be given again. The target rarity is tried first, so the blue
  // comes out although a common is locked too.
  EXPECT_EQ(Draw(Rarity::UNCOMMON), blues[1]);
}

TEST_F(PrizePool, LockedItemsOfEachRarityAreReportedForThePremiumCrates) {
  const auto blues = AddItems("blue_", 1, 0, Rarity::UNCOMMON);
  const auto purples = AddItems("purple_", 1, 1, Rarity::RARE);
  EXPECT_TRUE(factory->AnyBluesLocked());
  EXPECT_FALSE(factory->AnyPurplesLocked());
  // Ownership is read at each call, so the answer changes as soon as the last locked blue is
  // unlocked.
  Clothing::UnlockId(blues[0]);
  EXPECT_FALSE(factory->AnyBluesLocked());
}

TEST_F(PrizePool, CorrectedRarityTakesTheFirstLockedRarityOfTheTargetsOrder) {
  const auto commons = AddItems("common_", 1, 0, Rarity::COMMON);
  const auto blues = AddItems("blue_", 1, 0, Rarity::UNCOMMON);
  const auto purples = AddItems("purple_", 1, 0, Rarity::RARE);
  struct Case {
    // The flags say which rarities hold a locked item; the other three values are the expected
    // results per target. COMMON tries common, uncommon, rare; UNCOMMON tries uncommon, common,
    // rare; RARE goes downwards. With only rare locked, all three targets become RARE, and with
    // nothing locked each target stays.
    bool c, u, r;  // locked
    Rarity common, uncommon, rare;
  };
  using R = Rarity;
  const Case cases[] = {
      {true, true, true, R::COMMON, R::UNCOMMON, R::RARE},        {false, true, true, R::UNCOMMON, R::UNCOMMON, R::RARE},
      {true, false, true, R::COMMON, R::COMMON, R::RARE},         {true, true, false, R::COMMON, R::UNCOMMON, R::UNCOMMON},
      {false, false, true, R::RARE, R::RARE, R::RARE},            {true, false, false, R::COMMON, R::COMMON, R::COMMON},
      {false, true, false, R::UNCOMMON, R::UNCOMMON, R::UNCOMMON}, {false, false, false, R::COMMON, R::UNCOMMON, R::RARE},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.c << k.u << k.r);
    // Every row sets all three items, locking as well as unlocking, so nothing carries over from
    // the row before.
    for (auto [id, locked] : {std::pair{commons[0], k.c}, {blues[0], k.u}, {purples[0], k.r}})
      locked ? Clothing::LockId(id) : Clothing::UnlockId(id);
    EXPECT_EQ(factory->CorrectedRarity(R::COMMON), k.common);
    EXPECT_EQ(factory->CorrectedRarity(R::UNCOMMON), k.uncommon);
    EXPECT_EQ(factory->CorrectedRarity(R::RARE), k.rare);
    EXPECT_EQ(factory->CorrectedRarity(R::COUNT), R::COUNT) << "a value outside the three stays";
  }
}

}  // namespace rewardstest
