// A small fixture catalogue of clothing items (each part with its own creation pose, a male and
// a female copy per group, a world model) and a fixture body: transforms named as a body's
// pivots, with a head holding its normal and shooting models.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/testing/TestWorld.h"
#include "game/core/catalogue/CatalogueServices.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/progression/wardrobe/Clothing.h"

namespace game {

// Makes clothing that can be worn without the authored catalogue. An ItemSpec goes through
// AddItem, which registers the item's templates and adds a row to the factory, and Make then
// creates the item from that row by id. FixtureBody supplies the pivots, and its Wear hands them
// to the item's Rig. AddItem must come before Make for the same id, while ListArmor is a separate
// step for tests that need the item in the armour lists.
struct ItemSpec {
  std::string id;
  Clothing::Type type = Clothing::Type::SHIRT;
  Rarity rarity = Rarity::COMMON;
  // armour, speed, visibility, capacity, health, grenades
  std::array<float, 6> stats = {};
  // Group fields that get a male and a female part.
  std::vector<std::string> groups = {"bodyParts"};
  bool worldModel = true;
};

// The k-th of n for an int draw over [0, n).
inline float Pick(int k, int n) { return (k + 0.5f) / float(n); }

// Holds plain pointers to objects that belong to the world, so it must not be used after the world
// is cleared.
struct FixtureBody {
  engine::Transform* root = nullptr;
  engine::Transform* head = nullptr;
  engine::Transform* headNormal = nullptr;
  engine::Transform* headShooting = nullptr;
  engine::Transform* body = nullptr;
  engine::Transform* armRight = nullptr;
  engine::Transform* armLeft = nullptr;
  engine::Transform* legRight = nullptr;
  engine::Transform* legLeft = nullptr;

  static engine::Transform* Child(engine::Transform* parent, const char* name, engine::Vector3 at) {
    engine::GameObject* g = engine::GameObject::Create(name);
    g->transform().SetParent(parent, false);
    // Set after parenting, so `at` is relative to the parent.
    g->transform().SetLocalPosition(at);
    return &g->transform();
  }
  FixtureBody() {
    root = &engine::GameObject::Create("Body")->transform();
    // Standing away from the origin keeps local and world positions apart: the head pivot is at
    // (0, 0.6, 0) under the body but at (5, 1.6, 2) in the world.
    root->SetPosition({5, 0, 2});
    body = Child(root, "body_pivot", {0, 1, 0});
    head = Child(body, "head_pivot", {0, 0.6f, 0});
    headNormal = Child(head, "headModel_normal", {0, 0.1f, 0});
    // Sits 0.02 further forward than the normal model, so a part placed on one can be told from a
    // part placed on the other.
    headShooting = Child(head, "headModel_shooting", {0, 0.1f, 0.02f});
    armRight = Child(body, "arm_right_pivot", {0.22f, 0.35f, 0});
    armLeft = Child(body, "arm_left_pivot", {-0.22f, 0.35f, 0});
    // The legs hang from the root, while the head and arms hang from the body pivot, so moving the
    // body pivot leaves the legs where they are.
    legRight = Child(root, "leg_right_pivot", {0.1f, 0.5f, 0});
    legLeft = Child(root, "leg_left_pivot", {-0.1f, 0.5f, 0});
  }
  void Wear(Clothing& item, bool male, bool purge, bool verticalOffset = false) const {
    // Rig takes eight transforms of the same type in a row, so the compiler cannot catch a swap.
    // Right comes before left for both arms and legs.
    item.Rig(head, headNormal, headShooting, body, armRight, armLeft, legRight, legLeft, male, purge, verticalOffset);
  }
};

class WardrobeFixture : public ::testing::Test {
 protected:
  void SetUp() override { factory = engine::GameObject::Create("PrefabFactory")->AddComponent<PrefabFactory>(); }
  void TearDown() override {
    // Scripted draws and server settings are statics and would otherwise carry over into the next
    // test.
    engine::Random::ClearScript();
    ServerSideSettings::ResetStatics();
  }

  // Registers the item's templates and its catalogue row.
  void AddItem(const ItemSpec& s) {
    using engine::Json;
    // The stats are read by position in the order given in ItemSpec. Health and grenades are cut
    // to whole numbers, so 2.7 becomes 2.
    Json clothing = Json::Object({{"type", "Clothing"},
                                  {"id", s.id},
                                  {"clothingType", int(s.type)},
                                  {"rarity", int(s.rarity)},
                                  {"baseArmorStat", s.stats[0]},
                                  {"baseSpeedStat", s.stats[1]},
                                  {"baseVisiblityStat", s.stats[2]},
                                  {"baseCapacityStat", s.stats[3]},
                                  {"baseHealthStat", int(s.stats[4])},
                                  {"baseGrenadeStat", int(s.stats[5])}});
    // Without a world model the field is left out altogether, not set to an empty path.
    if (s.worldModel) {
      const std::string path = "Test/World/" + s.id;
      engine::Templates::Register(path, Json::Object({{"name", s.id + "_world"}}));
      clothing.Set("worldModel", path);
    }
    Json children = Json::Array();
    // Runs on across all groups of the item, so no two of its parts share a pose. The first part
    // gets position (0.1, 0.2, -0.05), a 10 degree first angle and x scale 1.1; the second gets
    // (0.2, 0.2, -0.1), 20 degrees and 1.2.
    float k = 1;
    for (const std::string& group : s.groups) {
      Json refs = Json::Array();
      for (const char* sex : {"_M", "_F"}) {
        const std::string name = group + sex;
        // The path starts with the item's id because the template's root object carries that name.
        // The two must stay the same for the part to be found.
        refs.Push(s.id + "/" + name);
        children.Push(Json::Object(
            {{"name", name},
             {"position", Json::Array({0.1f * k, 0.2f, -0.05f * k})},
             {"rotation", Json::Array({10 * k, 20, 0})},
             {"scale", Json::Array({1 + 0.1f * k, 0.9f, 1})},
             {"components",
              Json::Array({Json::Object(
                  {{"type", "ClothingPart"}, {"partType", int(s.type)}, {"male", std::string(sex) == "_M"}})})}}));
        k += 1;
      }
      clothing.Set(group, refs);
    }
    engine::TemplateRef t = engine::Templates::Register(
        "Test/Clothing/" + s.id,
        Json::Object({{"name", s.id}, {"layer", 3}, {"components", Json::Array({clothing})}, {"children", children}}));
    // Rows are appended without a check for repeats, so adding an id twice leaves two rows.
    factory->clothingEntries.push_back({s.id, t});
  }
  // Lists the id among the full armour lists (and the base-item lists when asked).
  void ListArmor(const std::string& id, Clothing::Type type, Rarity rarity, bool base = false) {
    auto& o = factory->organizedEntries;
    o.armorList[std::size_t(type)].rarityList[std::size_t(rarity)].ids.push_back(id);
    // A base item is listed in both places, since the full list above takes every id.
    if (base) o.baseArmorList[std::size_t(type)].rarityList[std::size_t(rarity)].ids.push_back(id);
  }
  Clothing* Make(const std::string& id) {
    engine::GameObject* g = factory->CreateClothingPrefab(id);
    // Null when the factory makes no object, and also when the object has no Clothing component,
    // so callers should check before use.
    return g ? g->GetComponent<Clothing>() : nullptr;
  }
  std::size_t Pooled(const std::string& id) const {
    // An item whose row has no pool gives 0, the same as an empty pool or an unknown id.
    for (auto& row : factory->clothingEntries)
      if (row.id == id)
        if (ObjectPool* pool = ObjectPoolManager::Instance()->PoolOf(row.gameObject)) return pool->Count();
    return 0;
  }

  engine::testing::TestWorld world;
  PrefabFactory* factory = nullptr;
};

}  // namespace game
