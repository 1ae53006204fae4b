// Armour combos on a fixture catalogue with scripted draws: the parts drawn for each group, the
// summed stats and the rarity rule, their JSON form, the world model, and the drop's armour type.
#include <gtest/gtest.h>

#include <memory>

#include "WardrobeFixture.h"
#include "engine/json/Json.h"

namespace game {
namespace {

using namespace engine;
using T = Clothing::Type;
using R = Rarity;

// The catalogue is kept tiny so that the choices open to each scripted draw can be counted by
// hand. Generate runs one item against a script, and the tests compare the combo it leaves behind.
class ClothingComboTest : public WardrobeFixture {
 protected:
  void SetUp() override {
    WardrobeFixture::SetUp();
    // The six numbers are armour, speed, visibility, capacity, health and grenades, in that order,
    // as the sums checked further down show.
    AddItem({"clothing_bodyarmor_00", T::BODY_ARMOR, R::COMMON, {3, -1, 0, 1, 0, 0}});
    AddItem({"clothing_bodyarmor_01", T::BODY_ARMOR, R::UNCOMMON, {5, -1, 0, 2, 0, 0}});
    AddItem({"clothing_gloves_00", T::GLOVES, R::COMMON, {1, 0.5f, 0, 0, 0, 0}, {"rightArmParts", "leftArmParts"}});
    AddItem({"clothing_jacket_00", T::JACKET, R::COMMON, {1, 0, -1, 1, 0, 0}});
    AddItem({"clothing_jacket_01", T::JACKET, R::UNCOMMON, {2, 0, 0, 2, 0, 0}});
    AddItem({"clothing_belt_00", T::BELT, R::COMMON, {0, 0, 0, 1, 0, 0}});
    AddItem({"clothing_belt_02", T::BELT, R::RARE, {1, 0, 0, 2, 0, 0}});
    AddItem({"clothing_legarmor_00", T::LEG_ARMOR, R::COMMON, {2, -1, 0, 1, 0, 0}, {"rightLegParts"}});
    AddItem({"clothing_gasmask_01", T::MASK, R::UNCOMMON, {2, 0, -1, 0, 0, 0}, {"headParts_A"}});
    AddItem({"clothing_backpack_00", T::BACKPACK, R::COMMON, {0, 0, 0, 4, 1, 2}});
    AddItem({"clothing_hat_00", T::HAT, R::COMMON, {}, {"headParts_A", "headParts_B"}});
    // Being added lets an item serve as a base, but it has to be listed here to be drawn as an
    // extra part. The belts and clothing_bodyarmor_01 are not listed. With two jackets and one
    // pair of gloves listed, a jacket draw picks from 2 and a glove draw from 1.
    ListArmor("clothing_gloves_00", T::GLOVES, R::COMMON);
    ListArmor("clothing_jacket_00", T::JACKET, R::COMMON, true);
    ListArmor("clothing_jacket_01", T::JACKET, R::UNCOMMON, true);
    ListArmor("clothing_legarmor_00", T::LEG_ARMOR, R::COMMON, true);
    ListArmor("clothing_bodyarmor_00", T::BODY_ARMOR, R::COMMON, true);
  }

  // Runs one item through Generate with fixed draws. The combo is copied out before the item is
  // recycled, since the instance goes back to the pool that later calls take from.
  Clothing::ClothingComboDescriptor Generate(const std::string& baseId, Rarity asked, std::vector<float> draws) {
    Clothing* item = Make(baseId);
    EXPECT_NE(item, nullptr);
    if (!item) return {};
    Random::Script(std::move(draws));
    item->Generate(asked);
    // A leftover draw means the generator made fewer choices than the case describes, even if the
    // parts happen to match.
    EXPECT_EQ(Random::ScriptedRemaining(), 0u) << "every scripted draw taken";
    Clothing::ClothingComboDescriptor combo = item->comboDescriptor;
    item->Recycle();
    return combo;
  }
  // Keeps the order of the parts, which is part of the expectation: the base comes first, then the
  // extras in the order they were drawn.
  static std::vector<std::string> PartIds(const Clothing::ClothingComboDescriptor& c) {
    std::vector<std::string> ids;
    for (auto& p : c.clothingParts) ids.push_back(p.id);
    return ids;
  }
};

// An extra part takes two draws, one for the group and one for the item within it. Body armour
// combos gain one extra at uncommon and two at rare. One part counts as common, two as uncommon
// and three as rare, and a base of higher rarity lifts the result to its own.
TEST_F(ClothingComboTest, GroupsDrawTheirExtraPartsAndTakeTheRarityOfThePartCount) {
  struct Case {
    const char* what;
    std::string base;
    R asked;
    std::vector<float> draws;
    std::vector<std::string> parts;
    T type;
    R rarity;
  };
  // In the second case Pick(1, 2) takes jackets over gloves, Pick(0, 2) the first of two jackets,
  // Pick(0, 1) the one group left and the last Pick(0, 1) its one pair of gloves. In the third
  // case gloves come first, so the jacket's draw moves to the end, where Pick(1, 2) takes the
  // uncommon one.
  const Case cases[] = {
      {"body armour at common: alone",
       "clothing_bodyarmor_00",
       R::COMMON,
       {},
       {"clothing_bodyarmor_00"},
       T::BODY_ARMOR,
       R::COMMON},
      {"body armour at rare: jacket then gloves",
       "clothing_bodyarmor_00",
       R::RARE,
       {Pick(1, 2), Pick(0, 2), Pick(0, 1), Pick(0, 1)},
       {"clothing_bodyarmor_00", "clothing_jacket_00", "clothing_gloves_00"},
       T::BODY_ARMOR,
       R::RARE},
      {"body armour at rare: gloves then an uncommon jacket",
       "clothing_bodyarmor_00",
       R::RARE,
       {Pick(0, 2), Pick(0, 1), Pick(0, 1), Pick(1, 2)},
       {"clothing_bodyarmor_00", "clothing_gloves_00", "clothing_jacket_01"},
       T::BODY_ARMOR,
       R::RARE},
      {"jacket at uncommon: a body armour combo led by the jacket",
       "clothing_jacket_00",
       R::UNCOMMON,
       {Pick(0, 2), Pick(0, 1)},
       {"clothing_jacket_00", "clothing_bodyarmor_00"},
       T::BODY_ARMOR,
       R::UNCOMMON},
      {"gloves at common: a one-part body armour combo",
       "clothing_gloves_00",
       R::COMMON,
       {},
       {"clothing_gloves_00"},
       T::BODY_ARMOR,
       R::COMMON},
      {"uncommon template at common is raised to its own rarity",
       "clothing_bodyarmor_01",
       R::COMMON,
       {},
       {"clothing_bodyarmor_01"},
       T::BODY_ARMOR,
       R::UNCOMMON},
      {"belt at rare: two parts are uncommon",
       "clothing_belt_00",
       R::RARE,
       {Pick(0, 1), Pick(0, 1)},
       {"clothing_belt_00", "clothing_legarmor_00"},
       T::LEG_ARMOR,
       R::UNCOMMON},
      {"rare belt at rare stays rare",
       "clothing_belt_02",
       R::RARE,
       {Pick(0, 1), Pick(0, 1)},
       {"clothing_belt_02", "clothing_legarmor_00"},
       T::LEG_ARMOR,
       R::RARE},
      {"belt at uncommon: alone", "clothing_belt_00", R::UNCOMMON, {}, {"clothing_belt_00"}, T::LEG_ARMOR, R::COMMON},
      {"leg armour at rare with no belt listed: alone",
       "clothing_legarmor_00",
       R::RARE,
       {Pick(0, 1)},
       {"clothing_legarmor_00"},
       T::LEG_ARMOR,
       R::COMMON},
      {"mask at rare: its own type and rarity",
       "clothing_gasmask_01",
       R::RARE,
       {},
       {"clothing_gasmask_01"},
       T::MASK,
       R::UNCOMMON},
      {"backpack", "clothing_backpack_00", R::RARE, {}, {"clothing_backpack_00"}, T::BACKPACK, R::COMMON},
      {"hat", "clothing_hat_00", R::UNCOMMON, {}, {"clothing_hat_00"}, T::HAT, R::COMMON},
      {"a rarity outside the enumeration draws nothing",
       "clothing_bodyarmor_00",
       R::COUNT,
       {},
       {"clothing_bodyarmor_00"},
       T::BODY_ARMOR,
       R::COMMON},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto combo = Generate(c.base, c.asked, c.draws);
    EXPECT_EQ(PartIds(combo), c.parts);
    EXPECT_EQ(combo.type, c.type);
    EXPECT_EQ(combo.rarity, c.rarity);
    // Generating leaves the world id at 0; the JSON test below sets one by hand.
    EXPECT_EQ(combo.worldCounterpartId, 0);
  }
}

TEST_F(ClothingComboTest, AMissingOrBlacklistedCandidateIsTriedOnceAndDropped) {
  // Jacket first: the jacket drawn is blacklisted, so only gloves remain.
  auto s = std::make_shared<SettingsRecord>();
  // The blacklist does not shrink the list drawn from: the jacket is still picked out of 2 and is
  // dropped afterwards, with no second try in its group.
  s->itemBlacklist = {"clothing_jacket_00"};
  ServerSideSettings::settings = s;
  // The script is the one that gives three parts in the table above. Here the second draw lands on
  // the blacklisted jacket, and the last two still add the gloves.
  auto combo = Generate("clothing_bodyarmor_00", R::RARE, {Pick(1, 2), Pick(0, 2), Pick(0, 1), Pick(0, 1)});
  EXPECT_EQ(PartIds(combo), (std::vector<std::string>{"clothing_bodyarmor_00", "clothing_gloves_00"}));
  // Two parts remain, so the combo is uncommon although rare was asked for.
  EXPECT_EQ(combo.rarity, R::UNCOMMON);

  // Gloves unlisted too: body armour at rare ends alone and common.
  factory->organizedEntries.armorList[std::size_t(T::GLOVES)] = {};
  // Pick(0, 2) takes the glove group, which is now empty and so uses no item draw. Pick(0, 1)
  // takes the jacket group, and Pick(0, 2) lands on the blacklisted jacket. That makes three draws
  // instead of four.
  combo = Generate("clothing_bodyarmor_00", R::RARE, {Pick(0, 2), Pick(0, 1), Pick(0, 2)});
  EXPECT_EQ(PartIds(combo), (std::vector<std::string>{"clothing_bodyarmor_00"}));
  EXPECT_EQ(combo.rarity, R::COMMON);
}

TEST_F(ClothingComboTest, StatsAreSummedOverThePartsAndRunThroughTheCurves) {
  const auto combo = Generate("clothing_bodyarmor_00", R::RARE, {Pick(1, 2), Pick(0, 2), Pick(0, 1), Pick(0, 1)});
  ASSERT_EQ(combo.clothingParts.size(), 3u);
  // Part 0 is the base; the jacket was drawn first and so sits at index 1. Each part keeps its own
  // stats beside the totals.
  const auto& jacket = combo.clothingParts[1];
  EXPECT_EQ(jacket.type, T::JACKET);
  EXPECT_FLOAT_EQ(jacket.armorStat, 1);
  EXPECT_FLOAT_EQ(jacket.visibilityStat, -1);
  EXPECT_EQ(combo.clothingParts[2].type, T::GLOVES);
  EXPECT_FLOAT_EQ(combo.armorStat, 3 + 1 + 1);
  EXPECT_FLOAT_EQ(combo.speedStat, -1 + 0 + 0.5f);
  EXPECT_FLOAT_EQ(combo.visibilityStat, -1);
  EXPECT_FLOAT_EQ(combo.capacityStat, 1 + 1 + 0);
  // The curve is applied once to the summed stat, not per part: 3 + 1 + 1 = 5 gives 0.45. Adding
  // up curve values would count the curve's base of 0.3 three times.
  EXPECT_FLOAT_EQ(combo._actualArmor, Clothing::ActualArmor(5));
  EXPECT_FLOAT_EQ(combo._actualSpeed, Clothing::ActualSpeed(-0.5f));
  EXPECT_FLOAT_EQ(combo._actualVisibility, Clothing::ActualVisibility(-1));

  const auto pack = Generate("clothing_backpack_00", R::COMMON, {});
  EXPECT_EQ(pack.healthStat, 1);
  EXPECT_EQ(pack.grenadeStat, 2);
  EXPECT_FLOAT_EQ(pack.capacityStat, 4);

  // The instances read for their stats went back to the pool.
  EXPECT_EQ(Pooled("clothing_jacket_00"), 1u);
  // A count of 1 shows that the instance made to read the part's stats was handed back. The body
  // armour was returned by the helper's own Recycle.
  EXPECT_EQ(Pooled("clothing_gloves_00"), 1u);
  EXPECT_EQ(Pooled("clothing_bodyarmor_00"), 1u);
}

TEST_F(ClothingComboTest, ComboTravelsAsJsonInItsFieldOrder) {
  auto combo = Generate("clothing_jacket_00", R::UNCOMMON, {Pick(0, 2), Pick(0, 1)});
  combo.worldCounterpartId = 1042;
  const std::string text = json::Write(combo);
  // Searching backwards from position 0 can match at the very start alone, so this is a prefix
  // test. Enums travel as numbers: rarity 1 is uncommon, type 5 body armour and type 10 jacket.
  EXPECT_EQ(text.rfind(R"({"rarity":1,"type":5,"clothingParts":[{"id":"clothing_jacket_00","type":10,)", 0), 0u)
      << text;
  EXPECT_NE(text.find(R"("_actualVisibility":)"), std::string::npos);
  // The closing brace in the pattern pins the world id as the last field.
  EXPECT_NE(text.find(R"("worldCounterpartId":1042})"), std::string::npos) << text;

  const auto back = json::Read<Clothing::ClothingComboDescriptor>(text);
  ASSERT_TRUE(back);
  // Comparing the rewritten text covers the fields and their order in one go.
  EXPECT_EQ(json::Write(*back), text);
  EXPECT_EQ(PartIds(*back), PartIds(combo));

  ASSERT_TRUE(Clothing::ReadCombo(text));
  EXPECT_EQ(json::Write(*Clothing::ReadCombo(text)), text);
  // Fields left out of the text keep their defaults: common rarity and no parts.
  const auto sparse = Clothing::ReadCombo(R"({"type":9})");
  ASSERT_TRUE(sparse);
  EXPECT_EQ(sparse->type, T::BACKPACK);
  EXPECT_EQ(sparse->rarity, R::COMMON);
  EXPECT_TRUE(sparse->clothingParts.empty());
  // Rejected are an enum given by name, values outside the enum on either side, a bad type nested
  // inside a part, empty text, an array at the root and an unfinished object.
  for (const char* bad : {R"({"rarity":"RARE"})", R"({"rarity":3})", R"({"rarity":-1})", R"({"type":12})",
                          R"({"type":5,"clothingParts":[{"id":"x","type":40}]})", "", "[1]", "{"})
    EXPECT_FALSE(Clothing::ReadCombo(bad)) << bad;
}

TEST_F(ClothingComboTest, WorldModelHoldsACopyOfEachPartsModel) {
  // No combo and a combo without parts both give null rather than an empty object.
  EXPECT_EQ(Clothing::CreateWorldModelFromDescriptor(std::nullopt), nullptr);
  EXPECT_EQ(Clothing::CreateWorldModelFromDescriptor(Clothing::ClothingComboDescriptor{}), nullptr);

  // The trailing false leaves this item without a world model, so one of the three parts below has
  // nothing to show.
  AddItem({"clothing_pauldron_00", T::BODY_ARMOR, R::UNCOMMON, {2, 0, 0, 0, 0, 0}, {"rightArmParts"}, false});
  Clothing::ClothingComboDescriptor combo;
  combo.type = T::BODY_ARMOR;
  for (const char* id : {"clothing_bodyarmor_00", "clothing_pauldron_00", "clothing_gloves_00"})
    combo.clothingParts.push_back({id, T::BODY_ARMOR});
  GameObject* model = Clothing::CreateWorldModelFromDescriptor(combo);
  ASSERT_NE(model, nullptr);
  // The name comes from the combo's type, not from its parts.
  EXPECT_EQ(model->name, "WorldModel_BODY_ARMOR");
  EXPECT_EQ(model->transform().position(), Vector3(0, -10, 0));
  ASSERT_EQ(model->transform().childCount(), 2) << "the part without a world model adds nothing";
  EXPECT_EQ(model->transform().GetChild(0)->gameObject().name, "clothing_bodyarmor_00_world");
  EXPECT_EQ(model->transform().GetChild(1)->gameObject().name, "clothing_gloves_00_world");
  // The copies sit unmoved and unscaled under the root, and they are plain models: a Clothing
  // component here would mean the item itself had been attached.
  for (Transform* child : model->transform().children()) {
    EXPECT_EQ(child->localPosition(), Vector3::zero);
    EXPECT_EQ(child->localScale(), Vector3::one);
    EXPECT_EQ(child->gameObject().GetComponent<Clothing>(), nullptr);
  }
  // Each item was taken from the factory to reach its model and then returned, including the
  // pauldron that had none.
  for (const char* id : {"clothing_bodyarmor_00", "clothing_pauldron_00", "clothing_gloves_00"})
    EXPECT_EQ(Pooled(id), 1u) << id;
}

TEST_F(ClothingComboTest, RandomArmorTypeDrawsOverTheSettingsWeights) {
  auto settings = std::make_shared<SettingsRecord>();
  // Equal weights make each type an equal slice of the draw. Passing true leaves gloves out, so
  // eight slices remain and Pick(k, 8) falls in slice k.
  for (float* w : {&settings->backpackDropRate, &settings->shoesDropRate, &settings->beltDropRate,
                   &settings->legArmorDropRate, &settings->maskDropRate, &settings->headArmorDropRate,
                   &settings->jacketDropRate, &settings->bodyArmorDropRate, &settings->glovesDropRate})
    *w = 1;
  ServerSideSettings::settings = settings;
  const T order[] = {T::BACKPACK, T::SHOES, T::BELT, T::LEG_ARMOR, T::MASK, T::HEAD_ARMOR, T::JACKET, T::BODY_ARMOR};
  for (int k = 0; k < 8; ++k) {
    Random::Script({Pick(k, 8)});
    EXPECT_EQ(Clothing::RandomArmorType(true), order[k]) << k;
  }
  // A draw of exactly 1 is the upper edge of the range and must still land on the last type
  // allowed.
  Random::Script({1.0f});
  EXPECT_EQ(Clothing::RandomArmorType(true), T::BODY_ARMOR) << "the top of the draw is still no glove";
  Random::Script({1.0f});
  EXPECT_EQ(Clothing::RandomArmorType(false), T::GLOVES);

  // The settings are read at each call.
  settings->glovesDropRate = 0;
  // With no weight on gloves the top of the draw falls back to body armour, even though gloves are
  // allowed. The record was changed in place through the shared pointer, so a cached copy would
  // fail here.
  Random::Script({1.0f});
  EXPECT_EQ(Clothing::RandomArmorType(false), T::BODY_ARMOR);

  *settings = SettingsRecord{};
  for (float* w : {&settings->backpackDropRate, &settings->shoesDropRate, &settings->beltDropRate,
                   &settings->legArmorDropRate, &settings->maskDropRate, &settings->headArmorDropRate,
                   &settings->jacketDropRate, &settings->bodyArmorDropRate, &settings->glovesDropRate})
    *w = 0;
  // When all weights are zero there is nothing to choose between, and the result is the first type
  // in the order, whatever the draw. Two values are scripted, enough for one per call.
  for (float v : {0.0f, 0.5f, 1.0f}) {
    Random::Script({v, v});
    EXPECT_EQ(Clothing::RandomArmorType(true), T::BACKPACK);
    EXPECT_EQ(Clothing::RandomArmorType(false), T::BACKPACK);
  }
}

}  // namespace
}  // namespace game
