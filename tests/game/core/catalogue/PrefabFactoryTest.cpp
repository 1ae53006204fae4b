// The model catalogue on a small fixture catalogue: lookups with their fallbacks, pooled and
// plain models, every weighted random-id rule with scripted draws, the blacklist, skin materials.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/json/Json.h"
#include "engine/net/NetClient.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/testing/TestWorld.h"
#include "game/core/catalogue/CatalogueServices.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/core/settings/ServerSideSettings.h"

namespace game {
namespace {

using namespace engine;
using Entries = std::vector<PrefabFactory::PrefabEntry>;
using Ids = std::vector<std::string>;

// Registers a template whose root is named after the id, so a test can tell which row a created
// object came from by its name alone. The single child makes it a small hierarchy rather than a
// bare object.
TemplateRef Model(const std::string& id) {
  return Templates::Register("Test/" + id,
                             Json::Object(
                                 {{"name", id}, {"children", Json::Array({Json::Object({{"name", "Part"}})})}}));
}

// Keeps the order of the ids, and the tests depend on it: row 0 is the fallback for a missing id,
// and a scripted draw selects a row by its index.
Entries Rows(const Ids& ids) {
  Entries rows;
  for (const std::string& id : ids) rows.push_back({id, Model(id)});
  return rows;
}

// v maps to an int draw over [0, n) as floor(v * n): the k-th of n for v = (k + 0.5) / n.
float Pick(int k, int n) { return (k + 0.5f) / n; }

// Shared setup for the tests below: a live factory with a few rows per category, default tunables
// and a captured log. Tunables, network client, random script and log sink are global, so they are
// reset around each test; otherwise a blacklist or leftover draw would change the next test's
// result.
class PrefabFactoryTest : public ::testing::Test {
 protected:
  // The statics are cleared before the settings component is created, because the tests then edit
  // the record it works with. The sink is installed before the factory exists, so log also catches
  // lines written while the factory is being created.
  void SetUp() override {
    ServerSideSettings::ResetStatics();
    net::Client().Reset();
    GameObject::Create("ServerSideSettings")->AddComponent<ServerSideSettings>();
    Debug::SetSink([this](LogLevel, std::string_view line) { log.emplace_back(line); });
    factory = GameObject::Create("PrefabFactory")->AddComponent<PrefabFactory>();
    factory->headEntries = Rows({"male_head_00", "female_head_00", "male_head_01"});
    factory->clothingEntries = Rows({"clothing_shirt_001", "clothing_shirt_01", "clothing_hat_00"});
    factory->weaponEntries = Rows({"pistol_1911", "pistol_b", "smg_a", "rifle_a", "shotgun_a"});
    factory->attachmentEntries = Rows({"optic_a", "muzzle_a"});
    factory->tolvane = Model("Tolvane");
    factory->ragdollPrefab = Model("Ragdoll");
    auto& o = factory->organizedEntries;
    o.pistolIds = {"pistol_1911", "pistol_b"};
    o.smgIds = {"smg_a"};
    o.shotgunIds = {"shotgun_a"};
    o.rifleIds = {"rifle_a"};
  }
  // The sink lambda holds this fixture's pointer, so it must be removed before the fixture is
  // destroyed. Clearing the script drops draws that a test queued but did not use up.
  void TearDown() override {
    Debug::SetSink({});
    Random::ClearScript();
    net::Client().Reset();
    ServerSideSettings::ResetStatics();
  }
  // The tunables the settings service holds outside a room.
  static SettingsRecord& Global() { return *ServerSideSettings::settings; }
  // Replaces the whole list instead of adding to it, so a second call in the same test lifts the
  // bans of the first.
  void Blacklist(Ids ids) { Global().itemBlacklist = std::move(ids); }
  // Compares whole lines, so text added before or after the expected message makes this false.
  bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

  engine::testing::TestWorld world;
  PrefabFactory* factory = nullptr;
  std::vector<std::string> log;
};

// Survival is checked through the scene handle of -1; no scene is actually loaded here.
TEST_F(PrefabFactoryTest, IsTheInstanceFromCreationAndSurvivesSceneLoads) {
  EXPECT_EQ(PrefabFactory::Instance(), factory);
  EXPECT_EQ(factory->gameObject().sceneHandle(), -1);
}

// The match is case-sensitive and nothing is trimmed: "Female_Head_00" and an id with a trailing
// space both miss and fall back to row 0, as does the empty id.
TEST_F(PrefabFactoryTest, LookupTakesTheExactIdElseTheFirstRow) {
  struct Case {
    const char* id;
    const char* row;
  };
  for (const Case& c : {Case{"female_head_00", "female_head_00"}, Case{"Female_Head_00", "male_head_00"},
                        Case{"", "male_head_00"}, Case{"female_head_00 ", "male_head_00"}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(PrefabFactory::FindEntry(factory->headEntries, c.id)->id, c.row);
  }
  // With no rows there is nothing to fall back to, so callers have to handle null.
  EXPECT_EQ(PrefabFactory::FindEntry({}, "anything"), nullptr);
}

TEST_F(PrefabFactoryTest, MissingClothingIdIsLoggedAndGivesTheFirstRowPooledBelowTheOrigin) {
  GameObject* model = factory->CreateClothingPrefab("clothing_nope_99");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->name, "clothing_shirt_001");
  EXPECT_TRUE(Logged("FOUND NO ID clothing_nope_99"));
  EXPECT_TRUE(model->activeInHierarchy());
  EXPECT_EQ(model->transform().position(), Vector3(0, -10, 0));
  // The pool is looked up by the template of row 0, which shows that a missing id draws on the
  // fallback row's own pool and gets no pool of its own.
  ASSERT_NE(ObjectPoolManager::Instance()->PoolOf(factory->clothingEntries[0].gameObject), nullptr);

  log.clear();
  EXPECT_EQ(factory->CreateClothingPrefab("clothing_hat_00")->name, "clothing_hat_00");
  EXPECT_FALSE(Logged("FOUND NO ID clothing_hat_00"));
}

// Guns use the same first-row fallback as clothing but write no message. The log is checked for
// being completely empty, so this also fails if creating the factory or filling the fixture starts
// to log something.
TEST_F(PrefabFactoryTest, MissingGunIdSilentlyGivesTheFirstGunRow) {
  GameObject* gun = factory->CreateGunPrefab("laser_9000");
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->name, "pistol_1911");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(factory->CreateAttachmentPrefab("muzzle_a")->name, "muzzle_a");
}

// Follows one object through the pool: returned, switched off, then handed out again as the same
// pointer and active. The last call is made while that object is in use, so the pool has to supply
// a different one.
TEST_F(PrefabFactoryTest, ModelsGoBackToThePoolAndComeOutAgain) {
  GameObject* first = factory->CreateGunPrefab("smg_a");
  ObjectPoolManager::DestroyPooled(first);
  // The object is checked for being inactive only after a world step, so the test does not require
  // DestroyPooled to take effect at once.
  world.Step();
  EXPECT_FALSE(first->activeSelf());
  GameObject* again = factory->CreateGunPrefab("smg_a");
  EXPECT_EQ(again, first);
  EXPECT_TRUE(again->activeInHierarchy());
  EXPECT_NE(factory->CreateGunPrefab("smg_a"), first);
}

// The first-row fallback has no row to use here, so each create call returns null and the random
// head id is the empty string. The body has no rows at all, only the tolvane template, so that is
// set to null instead.
TEST_F(PrefabFactoryTest, EmptyRowsGiveNoModel) {
  factory->clothingEntries.clear();
  factory->weaponEntries.clear();
  factory->headEntries.clear();
  factory->tolvane = nullptr;
  EXPECT_EQ(factory->CreateClothingPrefab("clothing_shirt_01"), nullptr);
  EXPECT_EQ(factory->CreateGunPrefab("pistol_1911"), nullptr);
  EXPECT_EQ(factory->CreateHeadPrefab("male_head_00"), nullptr);
  EXPECT_EQ(factory->CreateBodyPrefab(true), nullptr);
  EXPECT_EQ(factory->RandomHeadPrefabId(), "");
}

// The bool passed to CreateBodyPrefab does not affect which model comes out: both values give a
// separate copy of the tolvane template.
TEST_F(PrefabFactoryTest, HeadsBodiesAndRagdollsArePlainCopiesAndEveryBodyIsTheSpecialOne) {
  GameObject* head = factory->CreateHeadPrefab("male_head_01");
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->name, "male_head_01");
  GameObject* male = factory->CreateBodyPrefab(true);
  GameObject* female = factory->CreateBodyPrefab(false);
  ASSERT_TRUE(male && female);
  EXPECT_NE(male, female);
  EXPECT_EQ(male->name, "Tolvane");
  EXPECT_EQ(female->name, "Tolvane");
  EXPECT_EQ(factory->CreateRagdoll()->name, "Ragdoll");
  // A pool count of zero after four creations shows that none of them went through the pool,
  // unlike the clothing and gun models.
  EXPECT_EQ(ObjectPoolManager::Instance()->PoolCount(), 0u);
}

// Two draws make one gun: the first picks a type by weight, the second an index in that type's id
// list. The type draw is scaled by the sum of the rates and compared with the running totals 0.7,
// 3.7, 5.7 and 6.7.
TEST_F(PrefabFactoryTest, GunTypeIsDrawnByTheDropRatesAndItsListFoundByType) {
  // Default rates 0.7, 3, 2, 1 (sum 6.7) over PISTOL, SMG, SHOTGUN, RIFLE.
  struct Case {
    float typeDraw;  // r = 6.7 * typeDraw
    float idDraw;
    const char* id;
  };
  // Most draws sit close to a boundary. 0.104 gives 0.697, still under 0.7, so a pistol; 0.105
  // gives 0.704, so an SMG; 0.85 gives 5.695, a shotgun; 0.86 gives 5.762, a rifle. A draw of
  // exactly 1 gives 6.7 and must still land on the last type instead of running past it.
  const Case cases[] = {{0.0f, Pick(0, 2), "pistol_1911"},   {0.1f, Pick(1, 2), "pistol_b"},
                        {0.104f, Pick(0, 2), "pistol_1911"}, {0.105f, Pick(0, 1), "smg_a"},
                        {0.56f, Pick(0, 1), "shotgun_a"},    {0.85f, Pick(0, 1), "shotgun_a"},
                        {0.86f, Pick(0, 1), "rifle_a"},      {1.0f, Pick(0, 1), "rifle_a"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typeDraw);
    Random::Script({c.typeDraw, c.idDraw});
    EXPECT_EQ(factory->RandomGunPrefabId(), c.id);
    // Nothing left in the script proves that both draws were consumed, even where the chosen list
    // has a single id.
    EXPECT_EQ(Random::ScriptedRemaining(), 0u);
  }
}

// With every rate but the pistol's at zero, the type is certain and only the id can vary. The loop
// uses real random numbers, because with both pistols banned the result is empty whatever is
// drawn.
TEST_F(PrefabFactoryTest, BlacklistedGunPickIsEmptyAndNotRedrawn) {
  SettingsRecord& s = Global();
  s.pistolDropRate = 1;
  s.smgDropRate = s.shotgunDropRate = s.rifleDropRate = 0;
  s.itemBlacklist = {"pistol_1911", "pistol_b"};
  for (int i = 0; i < 50; ++i) EXPECT_EQ(factory->RandomGunPrefabId(), "");
  s.itemBlacklist = {"pistol_b"};
  // Pick(1, 2) is 0.75, which selects index 1, the banned pistol_b. The allowed pistol_1911 is not
  // offered in its place, so the ban is applied after the pick and callers must accept an empty
  // id.
  Random::Script({0.5f, Pick(1, 2)});
  EXPECT_EQ(factory->RandomGunPrefabId(), "");
  EXPECT_EQ(Random::ScriptedRemaining(), 0u) << "one draw, no retry";
}

// The room and the global record ban different ids, so each check tells which list is in force.
// Leaving the room brings the global list back without any further parse.
TEST_F(PrefabFactoryTest, InARoomTheRoomsBlacklistAndDropRatesApplyAndOutsideTheGlobalOnes) {
  SettingsRecord room;
  room.pistolDropRate = room.smgDropRate = room.shotgunDropRate = 0;
  room.rifleDropRate = 1;
  room.itemBlacklist = {"smg_a"};
  Global().itemBlacklist = {"rifle_a"};
  net::Client().SetOfflineMode(true);
  RoomOptions options;
  options.customRoomProperties.Set("settings", NetValue(json::Write(room)));
  ASSERT_TRUE(net::Client().CreateRoom("", options));
  // The test hands the room's settings text to the parser itself, after the room exists, and the
  // checks below depend on that having been done.
  ServerSideSettings::ParseRoomSettings(*net::Client().room()->customProperties.Get<std::string>("settings"));

  EXPECT_TRUE(PrefabFactory::IsBlackListed("smg_a"));
  EXPECT_FALSE(PrefabFactory::IsBlackListed("rifle_a"));
  // The type draw of 0.1 separates the two sets of rates: the room's give 0.1 out of 1, where only
  // the rifle has weight, while the global defaults would give 0.67 out of 6.7, a pistol. The
  // rifle is also banned globally, so a result at all shows that the global list is ignored.
  Random::Script({0.1f, 0.0f});
  EXPECT_EQ(factory->RandomGunPrefabId(), "rifle_a");

  net::Client().LeaveRoom();
  EXPECT_TRUE(PrefabFactory::IsBlackListed("rifle_a"));
  EXPECT_FALSE(PrefabFactory::IsBlackListed("smg_a"));
}

TEST_F(PrefabFactoryTest, BonusGunUsesItsFixedWeights) {
  // 0.8, 3, 2.8, 2.5 (sum 9.1) over PISTOL, SMG, SHOTGUN, RIFLE.
  struct Case {
    float typeDraw;
    const char* id;
  };
  // The running totals are 0.8, 3.8, 6.6 and 9.1. A draw of 0.41 gives 3.73, an SMG, and 0.42
  // gives 3.82, a shotgun; 0.72 gives 6.55 and 0.73 gives 6.64, on either side of the rifle
  // boundary.
  for (const Case& c : {Case{0.08f, "pistol_1911"}, Case{0.41f, "smg_a"}, Case{0.42f, "shotgun_a"},
                        Case{0.72f, "shotgun_a"}, Case{0.73f, "rifle_a"}}) {
    SCOPED_TRACE(c.typeDraw);
    Random::Script({c.typeDraw, 0.0f});
    EXPECT_EQ(factory->RandomBonusGunId(), c.id);
  }
  Blacklist({"rifle_a"});
  // 0.9 * 9.1 is 8.19, a rifle, and the only rifle is banned. As with the ordinary gun draw, the
  // result is empty and no other type is tried.
  Random::Script({0.9f, 0.0f});
  EXPECT_EQ(factory->RandomBonusGunId(), "");
}

// RandomSmgPrefabId can return a banned id, so a caller that must respect the blacklist has to
// check it separately.
TEST_F(PrefabFactoryTest, SmgIdIgnoresTheBlacklistAndEmptyListsGiveNothing) {
  Blacklist({"smg_a"});
  EXPECT_EQ(factory->RandomSmgPrefabId(), "smg_a");
  factory->organizedEntries.smgIds.clear();
  EXPECT_EQ(factory->RandomSmgPrefabId(), "");
  // 0.5 * 6.7 is 3.35, between 0.7 and 3.7, so the SMG type is chosen. A type whose list is empty
  // keeps its weight and yields an empty id.
  Random::Script({0.5f, 0.0f});
  EXPECT_EQ(factory->RandomGunPrefabId(), "") << "the SMG list is empty";
}

TEST_F(PrefabFactoryTest, HeadIdIsAUniformRowUnlessBlacklisted) {
  Random::Script({Pick(1, 3)});
  EXPECT_EQ(factory->RandomHeadPrefabId(), "female_head_00");
  Blacklist({"male_head_01"});
  // Pick(2, 3) selects index 2 of all three rows, the banned one. Had the banned row been removed
  // first, the same draw would have selected index 1 of two and returned female_head_00.
  Random::Script({Pick(2, 3)});
  EXPECT_EQ(factory->RandomHeadPrefabId(), "");
}

// The lists up to the asked rarity are joined in order, lowest first, and one uniform draw picks
// from the result. For RARE that is c0, c1, u0, r0, so each id has the same chance whatever its
// rarity.
TEST_F(PrefabFactoryTest, ArmourDrawsFromTheUnionOfRaritiesUpToTheAskedOne) {
  auto& armour = factory->organizedEntries.armorList[std::size_t(Clothing::Type::BODY_ARMOR)].rarityList;
  armour[0].ids = {"vest_c0", "vest_c1"};
  armour[1].ids = {"vest_u0"};
  armour[2].ids = {"vest_r0"};
  // The base list is separate from the one above and has an id only at the lowest rarity, so
  // asking for RARE with baseOnly still finds it.
  factory->organizedEntries.baseArmorList[std::size_t(Clothing::Type::BODY_ARMOR)].rarityList[0].ids = {"base_c0"};
  struct Case {
    Rarity rarity;
    bool baseOnly;
    float draw;
    const char* id;
  };
  // For COMMON, 0.99 * 2 is 1.98, index 1; for UNCOMMON, 0.99 * 3 is 2.97, index 2; for RARE, 0.99
  // * 4 is 3.96, index 3. COUNT, one past the real rarities, behaves like the full union.
  const Case cases[] = {{Rarity::COMMON, false, 0.99f, "vest_c1"},    {Rarity::UNCOMMON, false, 0.99f, "vest_u0"},
                        {Rarity::RARE, false, Pick(0, 4), "vest_c0"}, {Rarity::RARE, false, Pick(2, 4), "vest_u0"},
                        {Rarity::RARE, false, 0.99f, "vest_r0"},      {Rarity::RARE, true, 0.99f, "base_c0"},
                        {Rarity::COUNT, false, 0.99f, "vest_r0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.rarity));
    Random::Script({c.draw});
    EXPECT_EQ(factory->RandomArmorPrefabId(c.rarity, Clothing::Type::BODY_ARMOR, c.baseOnly), c.id);
  }
  // GLOVES is a valid slot with empty lists, while COUNT and -1 lie outside the slot array. All
  // three return an empty id, so an out-of-range type must be caught before it is used as an
  // index.
  EXPECT_EQ(factory->RandomArmorPrefabId(Rarity::RARE, Clothing::Type::GLOVES, false), "");
  EXPECT_EQ(factory->RandomArmorPrefabId(Rarity::RARE, Clothing::Type::COUNT, false), "");
  EXPECT_EQ(factory->RandomArmorPrefabId(Rarity::RARE, static_cast<Clothing::Type>(-1), false), "");
  Blacklist({"vest_r0"});
  Random::Script({0.99f});
  EXPECT_EQ(factory->RandomArmorPrefabId(Rarity::RARE, Clothing::Type::BODY_ARMOR, false), "");
}

// The gun's list sets the order and the slot's list only filters it: "drum" is no optic and
// "pistol_only" does not fit the rifle, so both drop out.
TEST_F(PrefabFactoryTest, AttachmentCandidatesAreTheGunListInOrderThatTheSlotAlsoHolds) {
  auto& o = factory->organizedEntries;
  o.attachmentIds_RIFLE = {"scope", "silencer", "reddot", "drum", "holo"};
  o.attachmentIds_OPTIC = {"holo", "reddot", "scope", "pistol_only"};
  o.attachmentIds_MUZZLE = {"silencer"};
  struct Case {
    Ids whitelist, blacklist;
    float draw;
    const char* id;
  };
  // Rifle optics in the rifle list's order: scope, reddot, holo.
  const Case cases[] = {{{}, {}, Pick(0, 3), "scope"},
                        {{}, {}, Pick(2, 3), "holo"},
                        {{"holo", "reddot"}, {}, Pick(0, 2), "reddot"},
                        {{"holo"}, {"holo"}, Pick(0, 1), "holo"},
                        {{}, {"scope"}, Pick(0, 2), "reddot"},
                        {{"pistol_only"}, {}, 0.5f, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Random::Script({c.draw});
    EXPECT_EQ(factory->RandomAttachmentId(GunType::RIFLE, GunAttachmentType::OPTIC, c.whitelist, c.blacklist), c.id);
    // The case with no candidates may leave its draw unused, and the next case would then read it.
    Random::ClearScript();
  }
  EXPECT_EQ(factory->RandomAttachmentId(GunType::RIFLE, GunAttachmentType::MUZZLE), "silencer");
  EXPECT_EQ(factory->RandomAttachmentId(GunType::SMG, GunAttachmentType::OPTIC), "");
  EXPECT_EQ(factory->RandomAttachmentId(static_cast<GunType>(7), GunAttachmentType::OPTIC), "");
  EXPECT_EQ(factory->RandomAttachmentId(GunType::RIFLE, static_cast<GunAttachmentType>(9)), "");
  Blacklist({"silencer"});
  EXPECT_EQ(factory->RandomAttachmentId(GunType::RIFLE, GunAttachmentType::MUZZLE), "");
}

// The first draw decides whether the slot stays empty, the second picks an id by weight. The
// weight belongs to each id, not to the rarity as a whole, so two common ids together weigh 200.
TEST_F(PrefabFactoryTest, StarterClothingIsAbsentByProbabilityThenWeighted100To25To8) {
  const Ids common = {"c0", "c1"}, uncommon = {"u0"}, rare = {"r0"};
  // Weights 100, 100, 25, 8: sum 233.
  struct Case {
    float absentDraw;
    float weightDraw;  // r = 233 * weightDraw
    const char* id;
  };
  // An absent draw below 0.2 gives nothing, while 0.2 itself goes on. The running totals are 100,
  // 200, 225 and 233, and a value on a total belongs to the id that ends there: 100 is c0, 101 is
  // c1, 225 is u0 and 226 is r0.
  const Case cases[] = {{0.19f, 0.5f, ""},          {0.2f, 0.0f, "c0"},         {0.2f, 100 / 233.0f, "c0"},
                        {0.2f, 101 / 233.0f, "c1"}, {0.2f, 200 / 233.0f, "c1"}, {0.2f, 201 / 233.0f, "u0"},
                        {0.2f, 225 / 233.0f, "u0"}, {0.2f, 226 / 233.0f, "r0"}, {0.2f, 1.0f, "r0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weightDraw);
    Random::Script({c.absentDraw, c.weightDraw});
    EXPECT_EQ(factory->RandomStarterClothingId(common, uncommon, rare, 0.2f), c.id);
    Random::ClearScript();
  }
  // Banned ids leave the list before the weights are summed, unlike in the gun and head draws. A
  // weight draw of 0 therefore lands on u0, now the first id, instead of hitting c0 and coming
  // back empty.
  Blacklist({"c0", "c1"});
  Random::Script({0.5f, 0.0f});
  EXPECT_EQ(factory->RandomStarterClothingId(common, uncommon, rare, 0.2f), "u0");
  Blacklist({"c0", "c1", "u0", "r0"});
  Random::Script({0.5f});
  EXPECT_EQ(factory->RandomStarterClothingId(common, uncommon, rare, 0.2f), "");
}

// Each slot gets one id, spread over the three rarity lists, so a rule that read the wrong slot
// would return nothing or another slot's id.
TEST_F(PrefabFactoryTest, SlotRulesReadTheirStarterListsAndAbsentProbabilities) {
  auto& lists = factory->organizedEntries.starterClothingList;
  lists[std::size_t(Clothing::Type::SHIRT)].rarityList[0].ids = {"shirt"};
  lists[std::size_t(Clothing::Type::PANTS)].rarityList[1].ids = {"pants"};
  lists[std::size_t(Clothing::Type::SHOES)].rarityList[2].ids = {"shoes"};
  lists[std::size_t(Clothing::Type::HAT)].rarityList[0].ids = {"hat"};
  PrefabFactory& f = *factory;
  struct Case {
    std::function<std::string()> rule;
    float absentDraw;
    const char* id;
  };
  // With a single id per slot any weight draw selects it, so only the absent draw matters: the
  // boundary is 0.2 for the shirt and 0.9 for the hat.
  const Case cases[] = {{[&] { return f.RandomStarterShirtId(); }, 0.19f, ""},
                        {[&] { return f.RandomStarterShirtId(); }, 0.2f, "shirt"},
                        {[&] { return f.RandomStarterPantsId(); }, 0.2f, "pants"},
                        {[&] { return f.RandomStarterShoeId(); }, 0.2f, "shoes"},
                        {[&] { return f.RandomStarterHatId(); }, 0.89f, ""},
                        {[&] { return f.RandomStarterHatId(); }, 0.9f, "hat"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.absentDraw);
    Random::Script({c.absentDraw, 0.5f});
    EXPECT_EQ(c.rule(), c.id);
    Random::ClearScript();
  }
}

// Checks the proportions with a seeded generator, so the counts repeat from run to run. About 4000
// of 40000 draws give a hat, shared 100 to 25 to 8: roughly 3008, 752 and 241. The rare ratio gets
// the widest tolerance because it rests on the fewest hits.
TEST_F(PrefabFactoryTest, StarterHatIsMostlyAbsentAndCommonHatsOutweighRareOnes) {
  auto& hats = factory->organizedEntries.starterClothingList[std::size_t(Clothing::Type::HAT)].rarityList;
  hats[0].ids = {"common"};
  hats[1].ids = {"uncommon"};
  hats[2].ids = {"rare"};
  Random::InitState(7);
  int absent = 0, common = 0, uncommon = 0, rare = 0;
  for (int i = 0; i < 40000; ++i) {
    const std::string id = factory->RandomStarterHatId();
    absent += id.empty();
    common += id == "common";
    uncommon += id == "uncommon";
    rare += id == "rare";
  }
  EXPECT_NEAR(absent / 40000.0, 0.9, 0.01);
  EXPECT_NEAR(double(common) / uncommon, 4.0, 0.6);
  EXPECT_NEAR(double(common) / rare, 12.5, 3.0);
}

// The result follows the starter lists, not the table, where clothing_shirt_001 is the first row.
// "no_row" is left out entirely; the first-row fallback of FindEntry would have added an unwanted
// shirt here.
TEST_F(PrefabFactoryTest, StarterClothingEntriesAreRowsInRarityOrderSkippingBlacklistedAndUnknownIds) {
  auto& shirts = factory->organizedEntries.starterClothingList[std::size_t(Clothing::Type::SHIRT)].rarityList;
  shirts[0].ids = {"clothing_shirt_01", "no_row"};
  shirts[1].ids = {"clothing_hat_00"};
  shirts[2].ids = {"clothing_shirt_001"};
  auto ids = [&] {
    Ids out;
    for (auto& e : factory->StarterClothingEntries(Clothing::Type::SHIRT)) out.push_back(e.id);
    return out;
  };
  EXPECT_EQ(ids(), (Ids{"clothing_shirt_01", "clothing_hat_00", "clothing_shirt_001"}));
  Blacklist({"clothing_hat_00"});
  EXPECT_EQ(ids(), (Ids{"clothing_shirt_01", "clothing_shirt_001"}));
  EXPECT_TRUE(factory->StarterClothingEntries(Clothing::Type::COUNT).empty());
  EXPECT_TRUE(factory->StarterClothingEntries(static_cast<Clothing::Type>(40)).empty());
}

// Asking again with the same colour and source returns the same material, while changing either
// gives a new one. The result is a tinted copy, so the source can be shared by other users without
// taking on the colour.
TEST_F(PrefabFactoryTest, SkinMaterialsAreCachedByColourAndNameAndFollowTheZone) {
  auto skin = std::make_shared<Material>();
  skin->name = "Skin";
  auto other = std::make_shared<Material>();
  other->name = "Other";
  auto a = factory->SkinMaterial(Color::red, skin);
  EXPECT_EQ(factory->SkinMaterial(Color::red, skin), a);
  EXPECT_NE(factory->SkinMaterial(Color::blue, skin), a);
  EXPECT_NE(factory->SkinMaterial(Color::red, other), a);
  EXPECT_NE(a, skin);
  EXPECT_EQ(a->name, "SkinMaterial Skin");
  EXPECT_EQ(a->color(), Color::red);
  EXPECT_EQ(skin->color(), Color::white) << "the source is not tinted";
  // Four calls so far but three materials, because the repeated red request was answered from the
  // cache.
  EXPECT_EQ(factory->skinMaterials.size(), 3u);
  EXPECT_EQ(factory->SkinMaterial(Color::red, nullptr), nullptr);

  // The setter reaches every cached material, and the centre is stored as a four-component vector
  // with w at 0. The source material must not gain the property.
  factory->SetSkinMaterialProperties(Vector3(1, 2, 3), 40);
  for (auto& [key, m] : factory->skinMaterials) {
    EXPECT_EQ(m->GetVector("_Center"), Vector4(1, 2, 3, 0));
    EXPECT_EQ(m->GetFloat("_Radius"), 40);
  }
  EXPECT_FALSE(skin->HasProperty("_Radius"));
  factory->SetSkinMaterialArViewCulling(true);
  EXPECT_EQ(a->GetInt("_ArViewCulling"), 1);
}

// Only the graded armour gets its rarity from its stats; for other pieces the rarity they already
// carry is returned. The hat has a table entry on purpose, to show that an entry alone does not
// cause grading.
TEST_F(PrefabFactoryTest, ArmourComboRarityIsGradedOnLegAndBodyArmourOnly) {
  PrefabFactory::ClothingRarityTable table;
  PrefabFactory::ClothingRarityTable::Entry hat;
  hat.type = Clothing::Type::HAT;
  hat.maxArmorStat = hat.maxSpeedStat = 10;
  PrefabFactory::ClothingRarityTable::Entry body = hat;
  body.type = Clothing::Type::BODY_ARMOR;
  table.entries = {hat, body};
  struct Case {
    Clothing::Type type;
    float armor, speed;
    Rarity own, expected;
  };
  // Both maxima are 10. Stats of 8 and 5, either way round, give RARE, and 5 with 5 gives UNCOMMON
  // even though the piece says RARE. With 4 and 9 the result is COMMON, so one high stat does not
  // make up for a weak one. Leg armour has no entry here and keeps its own rarity.
  const Case cases[] = {{Clothing::Type::BODY_ARMOR, 8, 5, Rarity::COMMON, Rarity::RARE},
                        {Clothing::Type::BODY_ARMOR, 5, 8, Rarity::COMMON, Rarity::RARE},
                        {Clothing::Type::BODY_ARMOR, 5, 5, Rarity::RARE, Rarity::UNCOMMON},
                        {Clothing::Type::BODY_ARMOR, 4, 9, Rarity::RARE, Rarity::COMMON},
                        {Clothing::Type::HAT, 9, 9, Rarity::COMMON, Rarity::COMMON},
                        {Clothing::Type::LEG_ARMOR, 9, 9, Rarity::UNCOMMON, Rarity::UNCOMMON}};
  for (const Case& c : cases) {
    Clothing::ClothingComboDescriptor combo;
    combo.type = c.type;
    combo.armorStat = c.armor;
    combo.speedStat = c.speed;
    combo.rarity = c.own;
    EXPECT_EQ(table.GetRarity(combo), c.expected) << int(c.type) << " " << c.armor << " " << c.speed;
  }
}

}  // namespace
}  // namespace game
