// The authored catalogue (data/catalogue.json and data/templates/Models): it loads cleanly, every
// listed id has a row, each row's model says the same id, type and rarity as the lists, and the
// models carry the marker nodes the rigs look for.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Paths.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/TestWorld.h"
#include "game/core/catalogue/CatalogueCodecs.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/profile/GameController.h"

namespace game {
namespace {

using namespace engine;
using Ids = std::vector<std::string>;

// Between minDigits and maxDigits decimal digits and nothing else.
bool AllDigits(std::string_view s, std::size_t minDigits, std::size_t maxDigits) {
  // The length is checked first, so with a minimum above zero an empty string fails and never
  // reaches the loop, which would accept it.
  if (s.size() < minDigits || s.size() > maxDigits) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Loads the authored catalogue anew for each test through a PrefabFactory living in the test
// world. Loading problems are reported one by one as failures, and the overall result is kept in
// loaded, which each test asserts before touching the lists.
class CatalogueDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    factory = GameObject::Create("PrefabFactory")->AddComponent<PrefabFactory>();
    std::vector<std::string> errors;
    loaded = factory->LoadCatalogue("catalogue.json", &errors);
    for (auto& e : errors) ADD_FAILURE() << e;
  }
  // The asset directory is a global setting, so it is cleared again for whatever test runs next.
  void TearDown() override { Paths::SetAssetDir({}); }

  // Collects the ids of a table while checking it: each row must have resolved to an object, and
  // an id that is already in the set is reported as a duplicate.
  static std::set<std::string> IdsOf(const std::vector<PrefabFactory::PrefabEntry>& rows) {
    std::set<std::string> ids;
    for (auto& r : rows) {
      EXPECT_TRUE(r.gameObject) << r.id;
      EXPECT_TRUE(ids.insert(r.id).second) << "duplicate row " << r.id;
    }
    return ids;
  }
  // Searches depth first, counting the starting node itself, and compares whole names. It tells
  // that a node exists somewhere below, not where.
  static bool HasDeep(const GameObject& g, const std::string& name) {
    if (g.name == name) return true;
    for (Transform* c : g.transform().children())
      if (HasDeep(c->gameObject(), name)) return true;
    return false;
  }

  engine::testing::TestWorld world;
  PrefabFactory* factory = nullptr;
  bool loaded = false;
};

TEST_F(CatalogueDataTest, HeadsAreMaleAndFemaleAndIncludeTheStarterHeads) {
  ASSERT_TRUE(loaded);
  const auto heads = IdsOf(factory->headEntries);
  EXPECT_GE(heads.size(), 8u);
  for (std::string_view id : heads) {
    // For male_head_03 the last underscore is at 9, so the word is the first ten characters and 03
    // is left as the digits. Without an underscore rfind gives npos, adding one wraps to 0, and
    // the empty word fails the check.
    const std::size_t digits = id.rfind('_') + 1;
    const std::string_view word = id.substr(0, digits);
    EXPECT_TRUE((word == "male_head_" || word == "female_head_") && AllDigits(id.substr(digits), 2, 2)) << id;
  }
  // Made only to read the ids it holds by default, so that those and the catalogue cannot drift
  // apart.
  GameController defaults;
  for (auto& id : defaults.starterHeads) EXPECT_TRUE(heads.count(id)) << id;
  for (auto& row : factory->headEntries) {
    GameObject* head = factory->CreateHeadPrefab(row.id);
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(HasDeep(*head, "headModel_normal") && HasDeep(*head, "headModel_shooting")) << row.id;
  }
}

TEST_F(CatalogueDataTest, ClothingListsNameRowsWhoseModelsAgreeOnIdTypeAndRarity) {
  ASSERT_TRUE(loaded);
  const auto rows = IdsOf(factory->clothingEntries);
  const auto& o = factory->organizedEntries;
  // Remembers the type and rarity under which each id was first listed; the models are compared
  // with this further down.
  std::map<std::string, std::pair<Clothing::Type, Rarity>> listed;
  for (const auto* lists : {&o.starterClothingList, &o.armorList, &o.baseArmorList})
    for (std::size_t t = 0; t < lists->size(); ++t)
      for (std::size_t r = 0; r < (*lists)[t].rarityList.size(); ++r)
        for (const std::string& id : (*lists)[t].rarityList[r].ids) {
          EXPECT_TRUE(rows.count(id)) << id << " has no row";
          // The position in the lists is the type and the rarity. try_emplace keeps the first
          // entry, so an id may appear again in the same place, but a second listing under another
          // type or rarity fails the comparison.
          auto [it, fresh] = listed.try_emplace(id, Clothing::Type(t), Rarity(r));
          EXPECT_EQ(it->second, std::make_pair(Clothing::Type(t), Rarity(r))) << id << " listed twice differently";
        }
  for (const std::string& id : o.starterClothingIds) EXPECT_TRUE(rows.count(id)) << id;
  for (const std::string& id : o.lootBoxBlacklist) EXPECT_TRUE(rows.count(id)) << id;

  for (const auto& [id, where] : listed) {
    // Adds the id to any failure below, since the checks on the model do not name it themselves.
    SCOPED_TRACE(id);
    GameObject* model = factory->CreateClothingPrefab(id);
    ASSERT_NE(model, nullptr);
    auto* clothing = model->GetComponent<Clothing>();
    ASSERT_NE(clothing, nullptr);
    EXPECT_EQ(clothing->id, id);
    EXPECT_EQ(clothing->type, where.first);
    EXPECT_EQ(clothing->rarity, where.second);
    int parts = 0;
    for (const auto* group :
         {&clothing->bodyParts, &clothing->rightArmParts, &clothing->leftArmParts, &clothing->rightLegParts,
          &clothing->leftLegParts, &clothing->headParts_A, &clothing->headParts_B}) {
      // Counted separately for each group, so a missing female sleeve cannot be balanced by an
      // extra male part elsewhere.
      int male = 0, female = 0;
      for (auto& part : *group) {
        ASSERT_TRUE(part) << "unresolved part";
        EXPECT_EQ(part->type, clothing->type);
        (part->male ? male : female)++;
        ++parts;
      }
      EXPECT_EQ(male, female) << "each part drawn for both sexes";
    }
    // A model with no parts would pass the balance check with zero on both sides, so at least one
    // part is demanded.
    EXPECT_GT(parts, 0);
  }
}

TEST_F(CatalogueDataTest, ListsCoverEveryArmourTypeRarityAndTheNamedIds) {
  ASSERT_TRUE(loaded);
  const auto& o = factory->organizedEntries;
  using T = Clothing::Type;
  for (T t : {T::BACKPACK, T::SHOES, T::BELT, T::LEG_ARMOR, T::MASK, T::HEAD_ARMOR, T::JACKET, T::BODY_ARMOR}) {
    EXPECT_FALSE(o.baseArmorList[std::size_t(t)].rarityList[0].ids.empty()) << ClothingTypeName(t);
    EXPECT_FALSE(o.armorList[std::size_t(t)].rarityList[0].ids.empty()) << ClothingTypeName(t);
  }
  // Gloves are required in the armour list only, which is why they are left out of the loop above.
  EXPECT_FALSE(o.armorList[std::size_t(T::GLOVES)].rarityList[0].ids.empty());
  for (T t : {T::SHIRT, T::PANTS, T::SHOES, T::HAT})
    for (std::size_t r = 0; r < 3; ++r)
      EXPECT_FALSE(o.starterClothingList[std::size_t(t)].rarityList[r].ids.empty()) << ClothingTypeName(t) << r;
  const auto rows = IdsOf(factory->clothingEntries);
  GameController defaults;
  for (const Ids* ids : {&defaults.defaultUnlockedShirtIds, &defaults.defaultUnlockedPantIds})
    for (auto& id : *ids) EXPECT_TRUE(rows.count(id)) << id;
  for (const char* id : {"clothing_shirt_02", "clothing_shirt_12"}) EXPECT_TRUE(rows.count(id)) << id;
  for (std::string_view id : rows) {
    const std::size_t digits = id.rfind('_') + 1;
    // For clothing_shirt_02 digits is 15, so five characters from position 9 give shirt. The
    // condition keeps the unsigned subtraction from wrapping when the last underscore is the one
    // that ends the prefix, as in clothing_02.
    const std::string_view slot = id.substr(9, digits > 10 ? digits - 10 : 0);
    // all_of is true for an empty range, so an empty slot has to be ruled out first. An underscore
    // inside the slot also fails, so it must be a single lower-case word.
    const bool letters = !slot.empty() &&
                         std::all_of(slot.begin(), slot.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    EXPECT_TRUE(id.substr(0, 9) == "clothing_" && letters && AllDigits(id.substr(digits), 2, 3)) << id;
  }
}

TEST_F(CatalogueDataTest, GunsAndAttachmentsAreListedOnceByTypeAndSlot) {
  ASSERT_TRUE(loaded);
  const auto guns = IdsOf(factory->weaponEntries);
  const auto attachments = IdsOf(factory->attachmentEntries);
  const auto& o = factory->organizedEntries;
  EXPECT_TRUE(guns.count("pistol_1911"));
  const std::pair<GunType, const char*> types[] = {{GunType::PISTOL, "pistol_"},
                                                   {GunType::SMG, "smg_"},
                                                   {GunType::RIFLE, "rifle_"},
                                                   {GunType::SHOTGUN, "shotgun_"}};
  // A multiset keeps repeats, so a gun listed under two types counts as 2. A plain set would hide
  // that.
  std::multiset<std::string> perType;
  for (auto [type, word] : types) {
    EXPECT_FALSE(o.GunIds(type).empty()) << word;
    for (auto& id : o.GunIds(type)) {
      // Searching backwards from position 0 can only match at the very start, which makes this a
      // prefix test.
      EXPECT_EQ(id.rfind(word, 0), 0u) << id << " listed under " << word;
      perType.insert(id);
    }
    EXPECT_FALSE(o.AttachmentIdsForGun(type).empty()) << word;
    // One attachment may suit several gun types, so here it only has to exist. The rule of being
    // listed once is checked by slot below.
    for (auto& id : o.AttachmentIdsForGun(type)) EXPECT_TRUE(attachments.count(id)) << id;
  }
  // Exactly one catches both mistakes: 0 for a gun with a row but no listing, 2 or more for one
  // listed repeatedly.
  for (auto& id : guns) EXPECT_EQ(perType.count(id), 1u) << id;
  std::multiset<std::string> perSlot;
  // Runs through the slot values from 0 up to GRIP; a slot numbered after it would not be covered
  // until this bound is changed.
  for (int s = 0; s <= int(GunAttachmentType::GRIP); ++s) {
    EXPECT_FALSE(o.AttachmentIdsForSlot(GunAttachmentType(s)).empty()) << s;
    for (auto& id : o.AttachmentIdsForSlot(GunAttachmentType(s))) perSlot.insert(id);
  }
  for (auto& id : attachments) EXPECT_EQ(perSlot.count(id), 1u) << id;

  for (auto& id : guns) {
    GameObject* gun = factory->CreateGunPrefab(id);
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->name, id);
    EXPECT_TRUE(HasDeep(*gun, "AttackTransform")) << id;
    EXPECT_TRUE(HasDeep(*gun, "MuzzleAttachmentPoint")) << id;
  }
}

TEST_F(CatalogueDataTest, TheSpecialBodyAndTheRagdollCarryTheRigNodes) {
  ASSERT_TRUE(loaded);
  GameObject* body = factory->CreateBodyPrefab(false);
  ASSERT_NE(body, nullptr);
  for (const char* node : {"tolvane", "Bip001", "Bip001 R Finger0", "Bip001 L Finger0", "Bip001 L Foot",
                           "Bip001 R Foot", "arm_right_female", "arm_right_pivot"})
    EXPECT_TRUE(HasDeep(*body, node)) << node;
  // HasDeep accepts a node at any depth, while this spells out the full path, so moving the finger
  // under another parent fails here even if its name is kept.
  Transform* finger = body->transform().Find("Bip001/body_pivot/tolvane/arm_right_pivot/Bip001 R Finger0");
  ASSERT_NE(finger, nullptr);
  EXPECT_GE(finger->children().size(), 1u);
  GameObject* ragdoll = factory->CreateRagdoll();
  ASSERT_NE(ragdoll, nullptr);
  // The ragdoll needs the shared skeleton nodes but is not asked for the two arm nodes required of
  // the body.
  for (const char* node :
       {"tolvane", "Bip001", "Bip001 R Finger0", "Bip001 L Finger0", "Bip001 L Foot", "Bip001 R Foot"})
    EXPECT_TRUE(HasDeep(*ragdoll, node)) << node;
}

}  // namespace
}  // namespace game
