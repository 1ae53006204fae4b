// The stored best-placement record and the rules read from it: its JSON in field order, the
// default record where none reads, the pose by placement, the gun held and the placement label.
#include <gtest/gtest.h>

#include "PortraitsFixture.h"
#include "game/combat/body/Head.h"
#include "game/progression/wardrobe/Clothing.h"

namespace portraitstest {
namespace {

using game::Clothing;
using game::Gun;
using game::Rarity;

// Checks the stored record from both ends: how it is written to and read from JSON, and what a
// portrait maker does with whatever the preferences hold. The fixture's cases put a value under
// HighScoreInfo::kKey, create a maker with Best() and step one frame before they look at the
// outcome. The PortraitRules cases need no world, since they call the record's static functions
// directly with tables of inputs and expected answers.
class HighScoreInfoTest : public PortraitsWorld {};

// Writes a record, checks the text at its start and end, reads it back, and writes it again. Both
// lists contain an empty slot, because a slot's position has to survive the trip.
TEST_F(HighScoreInfoTest, TheRecordRoundTripsWithItsFieldsInOrder) {
  HighScoreInfo info;
  info.rank = 3;
  info.headId = "female_head_02";
  info.baseClothingIds = {"clothing_hat_01", "clothing_shirt_02"};
  Clothing::ClothingComboDescriptor combo;
  combo.rarity = Rarity::RARE;
  combo.type = Clothing::Type::BODY_ARMOR;
  combo.clothingParts.push_back({"clothing_bodyarmor_01", Clothing::Type::BODY_ARMOR});
  info.armor = {std::nullopt, combo};
  info.guns = {GunOf(Gun::Type::PISTOL, Rarity::COMMON, "pistol_1911"), std::nullopt};

  const std::string text = json::Write(info);
  // This prefix pins the order of the first four fields and shows that enums are written as
  // numbers, with RARE as 2.
  const std::string head =
      R"({"rank":3,"headId":"female_head_02","baseClothingIds":["clothing_hat_01","clothing_shirt_02"],)"
      R"("armor":[null,{"rarity":2,)";
  EXPECT_EQ(text.substr(0, head.size()), head);
  const std::size_t armor = text.find("\"armor\""), guns = text.find("\"guns\"");
  // Needed before the comparison below: find gives npos, the largest size_t, for a missing key,
  // and "armor" would then count as coming before it.
  ASSERT_NE(guns, std::string::npos);
  EXPECT_LT(armor, guns);
  // The last seven characters are the comma, the four letters of null, and the two closing
  // brackets.
  EXPECT_EQ(text.substr(text.size() - 7), ",null]}") << "an empty gun slot stays in its place";

  std::optional<HighScoreInfo> back = json::Read<HighScoreInfo>(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rank, 3);
  EXPECT_EQ(back->headId, "female_head_02");
  EXPECT_EQ(back->baseClothingIds, info.baseClothingIds);
  ASSERT_EQ(back->armor.size(), 2u);
  EXPECT_FALSE(back->armor[0]);
  ASSERT_TRUE(back->armor[1]);
  EXPECT_EQ(back->armor[1]->clothingParts.at(0).id, "clothing_bodyarmor_01");
  ASSERT_EQ(back->guns.size(), 2u);
  EXPECT_EQ(back->guns[0]->baseId, "pistol_1911");
  EXPECT_FALSE(back->guns[1]);
  // Comparing the whole text also covers the fields not checked one by one above, such as the
  // rarity and type of the armour.
  EXPECT_EQ(json::Write(*back), text);
}

// The default record is built from the player's current selections, so these are set to known
// values first. The hat is selected too, yet must not appear: only the shirt and the pants are
// taken.
TEST_F(HighScoreInfoTest, WhatDoesNotReadAsARecordGivesTheDefaultRecordStored) {
  Clothing::SelectClothing(Clothing::Type::SHIRT, "clothing_shirt_03");
  Clothing::SelectClothing(Clothing::Type::HAT, "clothing_hat_01");
  PlayerPrefs::SetString("selectedHead", "male_head_04");
  struct Case {
    const char* name;
    std::optional<std::string> stored;
  };
  // "absent" leaves the key deleted while "empty" stores an empty string. The last two are
  // well-formed JSON whose rank reads as 2, so they show that one bad enum value rejects the whole
  // record instead of leaving a partial one.
  const Case cases[] = {{"absent", std::nullopt},
                        {"empty", ""},
                        {"not JSON", "{rank: 3"},
                        {"wrong type", R"({"rank":"first"})"},
                        {"not an object", "[1,2]"},
                        {"a gun type out of range", R"({"rank":2,"guns":[{"type":9}]})"},
                        {"an armour rarity out of range", R"({"rank":2,"armor":[{"rarity":3,"type":5}]})"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pass before left a default record under this key, which would otherwise be what the
    // "absent" case finds.
    PlayerPrefs::DeleteKey(HighScoreInfo::kKey);
    if (c.stored) PlayerPrefs::SetString(HighScoreInfo::kKey, *c.stored);
    // The best placement is static and outlasts each maker; 7 is a marker that would show if the
    // default's 1000 were copied into it.
    game::HighScoreSnapshot::highestRank = 7;
    game::HighScoreSnapshot* maker = Best();
    world.Step();
    // Having a value here, although the preferences held nothing usable, shows that the maker
    // wrote the default back.
    std::optional<HighScoreInfo> stored = HighScoreInfo::ReadStored();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->rank, 1000);
    EXPECT_EQ(stored->headId, "male_head_04");
    EXPECT_EQ(stored->baseClothingIds, (std::vector<std::string>{"clothing_shirt_03", ""}))
        << "the shirt and the pants, an unset one empty";
    EXPECT_TRUE(stored->armor.empty());
    ASSERT_EQ(stored->guns.size(), 1u);
    EXPECT_EQ(stored->guns[0]->baseId, Gun::DefaultDescriptor().baseId);
    EXPECT_EQ(game::HighScoreSnapshot::highestRank, 7) << "a default record leaves the best placement";
    EXPECT_EQ(maker->rankText->text, "") << "no placement text";
    for (const Ref<GameObject>& plaque : maker->rankPlaqueImages) EXPECT_FALSE(plaque->activeSelf());
    // The step after the destroy lets it take effect, so the next pass doesn't start with two
    // makers.
    Object::Destroy(&maker->gameObject());
    world.Step();
  }
}

// The stored text is compared before and after the frame, so a rewrite that changed any character
// would fail even if the placement survived.
TEST_F(HighScoreInfoTest, AStoredRecordGivesTheBestPlacementAndIsLeftAsItIs) {
  HighScoreInfo info;
  info.rank = 2;
  info.headId = "male_head_01";
  ASSERT_TRUE(HighScoreInfo::Store(info));
  const std::string before = PlayerPrefs::GetString(HighScoreInfo::kKey);
  game::HighScoreSnapshot* maker = Best();
  world.Step();
  EXPECT_EQ(game::HighScoreSnapshot::highestRank, 2);
  EXPECT_EQ(maker->lastRank, 2);
  EXPECT_EQ(maker->rankText->text, "2nd");
  EXPECT_EQ(PlayerPrefs::GetString(HighScoreInfo::kKey), before);
}

// First place has pose 5 to itself, then each pair of placements shares one: 2 and 3 give 4, 8 and
// 9 give 1. From 10 on it is 0, while zero and negative placements get the winner's 5.
TEST(PortraitRules, PoseByPlacement) {
  const std::pair<int, int> table[] = {{1, 5}, {2, 4}, {3, 4},  {4, 3},  {5, 3},    {6, 2}, {7, 2},
                                       {8, 1}, {9, 1}, {10, 0}, {14, 0}, {1000, 0}, {0, 5}, {-3, 5}};
  for (auto [rank, pose] : table) EXPECT_EQ(HighScoreInfo::PoseForRank(rank), pose) << "placement " << rank;
}

// The suffix follows the last digit, as in 21st, except that 11 to 13 and 111 take "th". The
// default record's 1000, zero and negatives give an empty label.
TEST(PortraitRules, PlacementLabel) {
  const std::pair<int, const char*> table[] = {{1, "1st"},     {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                               {11, "11th"},   {12, "12th"}, {13, "13th"}, {21, "21st"},
                                               {111, "111th"}, {1000, ""},   {0, ""},      {-1, ""}};
  for (auto [rank, text] : table) EXPECT_EQ(HighScoreInfo::RankText(rank), text) << "placement " << rank;
}

TEST(PortraitRules, TheGunHeldIsTheRarestThenTheHighestType) {
  using G = std::optional<Gun::GunDescriptor>;
  // Returns the optional type, so that the lists below can mix guns with std::nullopt.
  auto gun = [](Gun::Type t, Rarity r, const char* id) {
    Gun::GunDescriptor g;
    g.type = t;
    g.rarity = r;
    g.baseId = id;
    return G(g);
  };
  struct Case {
    const char* name;
    std::vector<G> guns;
    const char* held;  // nullptr: unarmed
  };
  // Rarity is compared first and type only on a tie. In the second case RARE beats UNCOMMON, so
  // the pistol wins although the rifle is the higher type; in the first both are COMMON, so the
  // type decides.
  const Case cases[] = {
      {"equal rarity: the rifle over the pistol",
       {gun(Gun::Type::PISTOL, Rarity::COMMON, "p"), gun(Gun::Type::RIFLE, Rarity::COMMON, "r")},
       "r"},
      {"a rare pistol beats an uncommon rifle",
       {gun(Gun::Type::RIFLE, Rarity::UNCOMMON, "r"), gun(Gun::Type::PISTOL, Rarity::RARE, "p")},
       "p"},
      {"the shotgun is the highest type",
       {gun(Gun::Type::SMG, Rarity::RARE, "s"), gun(Gun::Type::SHOTGUN, Rarity::RARE, "sg")},
       "sg"},
      {"absent entries come last", {std::nullopt, gun(Gun::Type::PISTOL, Rarity::COMMON, "p")}, "p"},
      {"ties keep their order",
       {gun(Gun::Type::RIFLE, Rarity::RARE, "first"), gun(Gun::Type::RIFLE, Rarity::RARE, "second")},
       "first"},
      {"no guns", {}, nullptr},
      {"only empty slots", {std::nullopt, std::nullopt}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<Gun::GunDescriptor> best = HighScoreInfo::BestGun(c.guns);
    // An unarmed case has no gun to read an id from, so the pass ends here.
    if (!c.held) {
      EXPECT_FALSE(best);
      continue;
    }
    ASSERT_TRUE(best);
    EXPECT_EQ(best->baseId, c.held);
  }
}

}  // namespace
}  // namespace portraitstest
