// The authored clothing of the catalogue: every item has a drawn part per sex in each group and
// a world model, mounts on the authored body and head and comes back whole, and every base
// armour item makes a combo that travels as JSON and shows as a world model.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Paths.h"
#include "engine/json/Json.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/testing/TestWorld.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/profile/GameController.h"
#include "game/core/util/Util.h"
#include "game/progression/wardrobe/Clothing.h"

namespace game {
namespace {

using namespace engine;
using T = Clothing::Type;

// Runs on the real data directory instead of a made-up catalogue, so a failure here may lie in the
// data as well as in the code. The world is a member and therefore exists before SetUp creates
// objects in it.
class ClothingDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The asset directory is a static setting that outlives the test, so TearDown resets it. It
    // has to be set before the catalogue is loaded by its relative name.
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    factory = GameObject::Create("PrefabFactory")->AddComponent<PrefabFactory>();
    std::vector<std::string> errors;
    ASSERT_TRUE(factory->LoadCatalogue("catalogue.json", &errors));
  }
  void TearDown() override { Paths::SetAssetDir({}); }

  // Returns null for an id the factory cannot make, which callers assert on.
  Clothing* Make(const std::string& id) {
    GameObject* g = factory->CreateClothingPrefab(id);
    return g ? g->GetComponent<Clothing>() : nullptr;
  }
  // The order matters: the two head groups come last, at indices 5 and 6, and the mounting test
  // tells head parts from the rest by that index.
  static std::vector<std::vector<Ref<ClothingPart>>*> Groups(Clothing& c) {
    return {&c.bodyParts,    &c.rightArmParts, &c.leftArmParts, &c.rightLegParts,
            &c.leftLegParts, &c.headParts_A,   &c.headParts_B};
  }

  engine::testing::TestWorld world;
  PrefabFactory* factory = nullptr;
};

TEST_F(ClothingDataTest, EveryItemIsDrawnForBothSexesAndHasAWorldModel) {
  // Without this an empty catalogue would pass, since the loop would check nothing.
  ASSERT_FALSE(factory->clothingEntries.empty());
  for (const auto& row : factory->clothingEntries) {
    SCOPED_TRACE(row.id);
    Clothing* item = Make(row.id);
    ASSERT_NE(item, nullptr);
    for (auto* group : Groups(*item)) {
      int male = 0, female = 0;
      for (auto& part : *group) {
        ASSERT_TRUE(part);
        EXPECT_NE(part->gameObject().GetComponentInChildren<MeshRenderer>(), nullptr) << part->gameObject().name;
        (part->male ? male : female)++;
      }
      // Groups an item does not use pass as 0 and 0; a group drawn for one sex must have as many
      // parts for the other.
      EXPECT_EQ(male, female);
    }
    ASSERT_TRUE(item->worldModel);
    // Instantiating proves that the model can really be built. The copy is destroyed again so that
    // copies do not pile up over the catalogue.
    GameObject* shown = Instantiate(item->worldModel);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->GetComponentsInChildren<MeshRenderer>().empty());
    EXPECT_EQ(shown->GetComponentInChildren<Clothing>(), nullptr) << "a world model is a plain object";
    Object::Destroy(shown);
    item->Recycle();
  }
  // A fresh controller is made just to read its default unlock lists, whose ids must exist in the
  // catalogue with the right type and be starter items.
  GameController defaults;
  for (auto [ids, type] :
       {std::pair{&defaults.defaultUnlockedShirtIds, T::SHIRT}, std::pair{&defaults.defaultUnlockedPantIds, T::PANTS}})
    for (const std::string& id : *ids) {
      Clothing* item = Make(id);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->id, id);
      EXPECT_EQ(item->type, type) << id;
      EXPECT_TRUE(item->isStarterItem) << id;
      item->Recycle();
    }
}

TEST_F(ClothingDataTest, EveryItemMountsOnTheAuthoredBodyAndComesBackWhole) {
  GameObject* body = factory->CreateBodyPrefab(true);
  GameObject* head = factory->CreateHeadPrefab("male_head_00");
  ASSERT_TRUE(body && head);
  auto pivot = [&](GameObject* g, const char* name) {
    Transform* t = Util::FindChildRecursive(&g->transform(), name);
    EXPECT_NE(t, nullptr) << name;
    return t;
  };
  Transform* headPivot = pivot(body, "head_pivot");
  // False keeps the head's local placement, so it sits relative to the pivot as it would on a
  // soldier.
  head->transform().SetParent(headPivot, false);
  Transform* normal = pivot(head, "headModel_normal");
  Transform* shooting = pivot(head, "headModel_shooting");
  Transform* bodyPivot = pivot(body, "body_pivot");
  Transform* limbs[] = {pivot(body, "arm_right_pivot"), pivot(body, "arm_left_pivot"), pivot(body, "leg_right_pivot"),
                        pivot(body, "leg_left_pivot")};

  for (const auto& row : factory->clothingEntries)
    for (bool male : {true, false}) {
      SCOPED_TRACE(row.id + (male ? " male" : " female"));
      Clothing* item = Make(row.id);
      ASSERT_NE(item, nullptr);
      // Taken before Rig moves anything, in the same nested group order that the check after
      // Recycle walks.
      std::vector<Vector3> before;
      for (auto* group : Groups(*item))
        for (auto& part : *group) before.push_back(part->transform().localPosition());
      // One body and head serve all items and both sexes, so an item that left parts behind would
      // disturb the ones after it.
      item->Rig(headPivot, normal, shooting, bodyPivot, limbs[0], limbs[1], limbs[2], limbs[3], male, true, false);
      const auto groups = Groups(*item);
      for (std::size_t g = 0; g < groups.size(); ++g)
        for (auto& part : *groups[g]) {
          const bool isHead = g >= 5;
          // With these last two flags Rig shows head parts of the wearer's sex and nothing else.
          // Parts of the other sex and the body and limb groups stay off.
          EXPECT_EQ(part->gameObject().activeSelf(), isHead && part->male == male) << part->gameObject().name;
          if (part->male == male && isHead) {
            EXPECT_TRUE(part->transform().IsChildOf(head->transform()));
          }
        }
      item->Recycle();
      std::size_t i = 0;
      for (auto* group : Groups(*item))
        for (auto& part : *group) {
          // Recycle must undo the mounting in full: a part left under the body would be missing
          // when the pooled item is used again.
          EXPECT_EQ(part->transform().parent(), &item->transform());
          // The macro evaluates its arguments once, so the index moves on by one per part, in step
          // with the recorded positions.
          EXPECT_EQ(part->transform().localPosition(), before[i++]);
        }
    }
}

// The draws are not scripted, so the checks are limited to rules that hold whichever extra parts
// are picked.
TEST_F(ClothingDataTest, EveryBaseArmourItemMakesACombo) {
  const auto& lists = factory->organizedEntries.baseArmorList;
  int made = 0;
  for (std::size_t t = 0; t < lists.size(); ++t)
    for (const auto& rarityList : lists[t].rarityList)
      for (const std::string& id : rarityList.ids)
        for (Rarity asked : {Rarity::COMMON, Rarity::UNCOMMON, Rarity::RARE}) {
          SCOPED_TRACE(id);
          Clothing* item = Make(id);
          ASSERT_NE(item, nullptr);
          item->Generate(asked);
          // Written out before the item is recycled; the checks below then work on the combo read
          // back from the text, which also tests the round trip.
          const std::string text = json::Write(item->comboDescriptor);
          item->Recycle();
          const auto combo = json::Read<Clothing::ClothingComboDescriptor>(text);
          ASSERT_TRUE(combo);
          EXPECT_EQ(combo->clothingParts.front().id, id);
          // Extra parts may raise the rarity, but the combo never falls below its base item.
          EXPECT_GE(int(combo->rarity), int(item->rarity));
          // Jackets and gloves count as body armour and belts as leg armour, so those types must
          // not appear as the type of a combo.
          const T slotted[] = {T::SHOES, T::LEG_ARMOR, T::BODY_ARMOR, T::MASK, T::BACKPACK, T::HEAD_ARMOR};
          EXPECT_NE(std::find(std::begin(slotted), std::end(slotted), combo->type), std::end(slotted));
          GameObject* model = Clothing::CreateWorldModelFromDescriptor(combo);
          ASSERT_NE(model, nullptr);
          // Parts without a world model are skipped, so equal counts mean that each drawn part has
          // one.
          EXPECT_EQ(model->transform().childCount(), int(combo->clothingParts.size()));
          Object::Destroy(model);
          ++made;
        }
  // Keeps empty base lists from passing unnoticed.
  EXPECT_GT(made, 0);
}

}  // namespace
}  // namespace game
