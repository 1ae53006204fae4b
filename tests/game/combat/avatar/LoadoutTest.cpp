// The avatar's loadout: equipping guns and armour, switching, spending, capacities and their
// surplus drops, armour stats, and the start-bonus gun's stored record.
#include <functional>
#include <optional>

#include "FightFixture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/match/loot/LootCreator.h"
#include "game/progression/wardrobe/Clothing.h"

namespace fighttest {
namespace {

using game::Clothing;
using Type = Gun::Type;

// Builds a one-part combo whose stats are zero unless given, so a test names just the numbers it
// checks. The part keeps the same id for every type; the tests tell pieces apart by type and
// worldId.
Clothing::ClothingComboDescriptor Combo(Clothing::Type type, int worldId, float armor = 0, float capacity = 0,
                                        int health = 0, int grenade = 0) {
  Clothing::ClothingComboDescriptor c;
  c.type = type;
  c.armorStat = armor;
  c.capacityStat = capacity;
  c.healthStat = health;
  c.grenadeStat = grenade;
  c.worldCounterpartId = worldId;
  Clothing::ClothingDescriptor part;
  part.id = "clothing_bodyarmor_00";
  part.type = type;
  c.clothingParts.push_back(part);
  return c;
}

class Loadout : public FightWorld {
 protected:
  // Sends the combo as JSON text through the avatar's own equip call, the same route the
  // unreadable-text test uses with bad input, then steps one frame so the caller can check the
  // result at once.
  void Wear(NetworkedPlayer* p, const Clothing::ClothingComboDescriptor& c) {
    p->networkView()->Rpc("EquipClothingWithDescriptor", RpcTarget::All, json::Write(c));
    world.Step(1);
  }
  // Gives 0 both when the avatar has no slot for the type and when the slot is empty, so guns in
  // these tests need a nonzero id to be told from nothing.
  static int SlotId(NetworkedPlayer* p, Type t) {
    const Gun::DescriptorPtr* s = p->GunSlot(t);
    return s && *s ? (*s)->worldCounterpartId : 0;
  }
};

// The rows run in order on one avatar, and each starts from the loadout the row before it left.
// Moving or removing a row changes what the later ones should expect.
TEST_F(Loadout, EquipTableFillsSlotsSwitchesAndDropsTheReplacedGun) {
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->currentGunDescriptor);
  EXPECT_EQ(p->currentGunDescriptor->type, Type::PISTOL) << "the pistol is in the hands after the set-up";
  struct Row {
    const char* what;
    std::function<void()> act;
    Type inHands;
    Type slot;
    int slotId;
    const char* dropped;  // "" for none
  };
  // A new gun goes to the hands when the pistol is held or when it replaces the held gun;
  // otherwise it just fills its slot. So SMG 11 is taken in hand, rifle 12 is not, and SMG 13
  // takes the place of 11, which is dropped.
  const Row rows[] = {
      {"an SMG beside the pistol", [&] { Equip(p, MakeGun(Type::SMG, 11)); }, Type::SMG, Type::SMG, 11, ""},
      {"a rifle beside the SMG", [&] { Equip(p, MakeGun(Type::RIFLE, 12)); }, Type::SMG, Type::RIFLE, 12, ""},
      {"a second SMG", [&] { Equip(p, MakeGun(Type::SMG, 13)); }, Type::SMG, Type::SMG, 13, "DropGun 11"},
      {"switching to the rifle",
       [&] {
         p->SwitchToGun(Type::RIFLE);
         world.Step(1);
       },
       Type::RIFLE, Type::RIFLE, 12, ""},
      {"a shotgun beside the rifle", [&] { Equip(p, MakeGun(Type::SHOTGUN, 14)); }, Type::RIFLE, Type::SHOTGUN, 14, ""},
      {"switching back to the SMG",
       [&] {
         p->SwitchToGun(Type::SMG);
         world.Step(1);
       },
       Type::SMG, Type::SMG, 13, ""},
  };
  for (const Row& r : rows) {
    // Cleared for each row, or the "DropGun 11" of the third row would still be there in the rows
    // after it.
    CallRecorder::calls.clear();
    r.act();
    ASSERT_TRUE(p->currentGunDescriptor) << r.what;
    EXPECT_EQ(p->currentGunDescriptor->type, r.inHands) << r.what;
    EXPECT_EQ(SlotId(p, r.slot), r.slotId) << r.what;
    std::vector<std::string> expected;
    // An empty name leaves the expected list empty, so the comparison also fails on a drop nobody
    // expected.
    if (*r.dropped) expected.push_back(r.dropped);
    EXPECT_EQ(CallRecorder::calls, expected) << r.what;
    // The highlight follows the hands and not the slot just filled: after the rifle is equipped
    // beside the SMG, it must still be on the SMG.
    EXPECT_EQ(game::UIManager::highlightedWeapon, r.inHands) << r.what;
  }
  // After the last switch the firing effect must hold SMG 13 too, not a gun held earlier.
  EXPECT_EQ(p->fireEffect->gunDescriptor, p->currentGunDescriptor);
}

TEST_F(Loadout, SwitchingToTheGunInHandsOrAnUncarriedTypeSendsNothing) {
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  // Calls are counted as a difference, since the set-up has already sent some.
  const long before = net::DefaultClient().stats().callsSent;
  p->SwitchToGun(Type::PISTOL);
  p->SwitchToGun(Type::RIFLE);
  // A bare number cast to the type must be turned down as quietly as the rifle, which is not
  // carried.
  p->SwitchToGun(static_cast<Type>(7));
  EXPECT_EQ(net::DefaultClient().stats().callsSent, before);
}

// The list has a fixed length and order, and an empty slot keeps its place as an empty entry. With
// a pistol and a rifle, the rifle is therefore at index 3, not 1.
TEST_F(Loadout, GunDescriptorsListPistolSmgShotgunRifle) {
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  Equip(p, MakeGun(Type::RIFLE, 12));
  auto list = p->GunDescriptors();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_TRUE(list[0]);
  EXPECT_FALSE(list[1]);
  EXPECT_FALSE(list[2]);
  ASSERT_TRUE(list[3]);
  EXPECT_EQ(list[3]->type, Type::RIFLE);
}

TEST_F(Loadout, AnUnreadableEquipTextChangesNothing) {
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  // The two texts fail differently: this one is not JSON at all, while the "[]" below parses but
  // is an array where a descriptor object is needed.
  p->networkView()->Rpc("EquipGunWithDescriptor", RpcTarget::All, std::string("{not json"), false);
  p->networkView()->Rpc("EquipClothingWithDescriptor", RpcTarget::All, std::string("[]"));
  world.Step(2);
  EXPECT_EQ(p->currentGunDescriptor->type, Type::PISTOL);
  EXPECT_FALSE(p->smgDescriptor);
  EXPECT_FLOAT_EQ(p->damageResistance, 0);
}

TEST_F(Loadout, SurplusAmmunitionLeavesAsWholePickupsAndTheRestIsLost) {
  struct Row {
    int capacity;
    int pool;
    std::vector<std::int32_t> ids;
    std::vector<std::string> drops;
    std::vector<std::int32_t> idsLeft;
  };
  // Each row's SMG changes the capacity; a box holds 50.
  const Row rows[] = {
      {30, 130, {41, 42, 43}, {"DropAmmo 41", "DropAmmo 42"}, {43}},
      {20, 110, {44, 45}, {"DropAmmo 44"}, {45}},
      {25, 20, {46}, {}, {46}},
      {10, 30, {}, {}, {}},
  };
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  for (const Row& r : rows) {
    // Pool and ids are written directly, so no row depends on what the one before it left.
    p->smgAmmo = r.pool;
    p->smgAmmoPickupIds = r.ids;
    CallRecorder::calls.clear();
    Equip(p, MakeGun(Type::SMG, 11, r.capacity));
    // From the second row on, the new SMG also replaces the last row's gun, so the recorded calls
    // are filtered down to the ammunition drops.
    std::vector<std::string> ammo;
    for (const std::string& c : CallRecorder::calls)
      if (c.rfind("DropAmmo", 0) == 0) ammo.push_back(c);
    EXPECT_EQ(ammo, r.drops) << r.capacity;
    EXPECT_EQ(p->smgAmmo, std::min(r.pool, r.capacity)) << r.capacity;
    EXPECT_EQ(p->smgAmmoPickupIds, r.idsLeft) << r.capacity;
    EXPECT_EQ(p->smgCapacity, r.capacity);
  }
}

TEST_F(Loadout, ASmallerBackpackDropsRecordedPacksAndGrenadesAndKeepsOne) {
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  // Each capacity is one plus the backpack's stat: 1 + 2 = 3 health packs and 1 + 1 = 2 grenades.
  Wear(p, Combo(Clothing::Type::BACKPACK, 50, 0, 0, 2, 1));
  EXPECT_EQ(p->healthPackCapacity, 3);
  EXPECT_EQ(p->grenadeCapacity, 2);
  p->healthPacks = 3;
  p->grenades = 2;
  p->healthPickupIds = {21, 22, 23};
  p->grenadePickupIds = {31, 32};
  CallRecorder::calls.clear();
  // This backpack adds nothing, so both capacities fall back to 1, leaving two packs and one
  // grenade too many.
  Wear(p, Combo(Clothing::Type::BACKPACK, 51));
  // The order is part of the check: the old backpack goes first, then health packs, then grenades,
  // each from the front of its id list.
  const std::vector<std::string> expected{"DropClothing 50", "DropHealth 21", "DropHealth 22", "DropGrenade 31"};
  EXPECT_EQ(CallRecorder::calls, expected);
  EXPECT_EQ(p->healthPacks, 1);
  EXPECT_EQ(p->grenades, 1);
  EXPECT_EQ(p->healthPackCapacity, 1);
  EXPECT_EQ(p->grenadeCapacity, 1);
  // The ids left must match the packs left, so the one pack still carried is the last recorded,
  // 23.
  EXPECT_EQ(p->healthPickupIds, std::vector<std::int32_t>{23});
}

TEST_F(Loadout, ArmourCountsFromTheFirstComboWithTheHumansUpgradesOnly) {
  game::GameController::armorLevel = 3;
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  // The bot wears armour with the same stat as the human's, so the upgrade bonus is the one
  // difference between the two results.
  game::AIPlayer* bot = Bot(Vector3(5, 0, 5));
  ASSERT_NE(bot, nullptr);
  EXPECT_FLOAT_EQ(p->damageResistance, 0) << "no armour yet: full damage";
  Wear(p, Combo(Clothing::Type::HAT, 60, 5));
  EXPECT_FLOAT_EQ(p->damageResistance, 0) << "a hat is not worn";
  EXPECT_FLOAT_EQ(p->speedMultiplier, 1);
  Wear(p, Combo(Clothing::Type::BODY_ARMOR, 61, 2));
  Wear(bot, Combo(Clothing::Type::BODY_ARMOR, 62, 2));
  ASSERT_TRUE(p->bodyDescriptor);
  // The upgrade bonus is added to the armour stat before the sum is converted to a resistance; the
  // bot's 2 is converted without it.
  EXPECT_FLOAT_EQ(p->damageResistance, Clothing::ActualArmor(2 + Clothing::ArmorBonus(3)));
  EXPECT_FLOAT_EQ(bot->damageResistance, Clothing::ActualArmor(2));
  EXPECT_TRUE(CallRecorder::calls.empty()) << "nothing was replaced";
}

TEST_F(Loadout, SpendAmmoTable) {
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  struct Row {
    Type type;
    int pool;
    bool spent;
    int after;
  };
  // The pistol spends nothing and can fire with every pool at zero. A pool below zero refuses the
  // shot and is put back to 0, as the -3 row shows.
  const Row rows[] = {
      {Type::PISTOL, 0, true, 0}, {Type::SMG, 0, false, 0},  {Type::SMG, 5, true, 4},
      {Type::SMG, -3, false, 0},  {Type::RIFLE, 1, true, 0}, {Type::SHOTGUN, 2, true, 1},
  };
  for (const Row& r : rows) {
    p->smgAmmo = p->rifleAmmo = p->shotgunAmmo = 0;
    // The pistol has no pool and falls through to the shotgun's here, which is why both the write
    // and the check below leave it out.
    int& pool = r.type == Type::SMG ? p->smgAmmo : r.type == Type::RIFLE ? p->rifleAmmo : p->shotgunAmmo;
    if (r.type != Type::PISTOL) pool = r.pool;
    EXPECT_EQ(p->SpendAmmo(r.type), r.spent) << static_cast<int>(r.type) << " " << r.pool;
    if (r.type != Type::PISTOL) {
      EXPECT_EQ(pool, r.after) << static_cast<int>(r.type) << " " << r.pool;
    }
  }
}

TEST_F(Loadout, ADryLocalGunSwitchesToTheFirstLoadedOfRifleShotgunSmg) {
  struct Row {
    int rifle, shotgun, smg;
    Type choice;
  };
  // The rifle wins whenever it has rounds, even with the others loaded; the pistol is the choice
  // when all three pools are empty.
  const Row rows[] = {{0, 3, 10, Type::SHOTGUN},
                      {5, 3, 10, Type::RIFLE},
                      {0, 0, 10, Type::SMG},
                      {0, 0, 0, Type::PISTOL}};
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  // All the guns are carried from the start, so the choice depends on the pools alone.
  Equip(p, MakeGun(Type::SMG, 11, 90));
  Equip(p, MakeGun(Type::RIFLE, 12, 90));
  Equip(p, MakeGun(Type::SHOTGUN, 13, 90));
  for (const Row& r : rows) {
    // Starts each row with a gun other than the expected one in hand, so the check cannot pass
    // without a switch: the SMG for the row that ends on the pistol, the pistol for the rest.
    p->SwitchToGun(r.choice == Type::PISTOL ? Type::SMG : Type::PISTOL);
    world.Step(1);
    p->rifleAmmo = r.rifle;
    p->shotgunAmmo = r.shotgun;
    p->smgAmmo = r.smg;
    p->TrySwitchGun();
    world.Step(1);
    EXPECT_EQ(p->currentGunDescriptor->type, r.choice) << r.rifle << r.shotgun << r.smg;
  }
}

// The master client makes no bonus gun, so the avatar's requests go unanswered until a test
// delivers the gun itself.
class NoBonusGunCreator : public game::LootCreator {
 public:
  game::WorldPickup* CreateGunFromDescriptor(const Gun::GunDescriptor&) override { return nullptr; }
};

class BonusGun : public FightWorld {
 protected:
  // The creator is a member, so it is fully built before this body installs its address. The
  // destructor's body uninstalls it before the member is destroyed, leaving no dangling pointer
  // behind.
  BonusGun() { game::LootCreator::Install(&creator); }
  ~BonusGun() override { game::LootCreator::Install(nullptr); }
  NoBonusGunCreator creator;
  // Plays the master client's answer: a rifle with isReward set, like the descriptor the first
  // test stores, equipped through the ordinary path.
  void Arrive(NetworkedPlayer* p) {
    Gun::GunDescriptor d = MakeGun(Type::RIFLE, 90);
    d.isReward = true;
    Equip(p, d);
  }
};

TEST_F(BonusGun, AskedAtOnceThenFrom5sEvery3sUntilItArrives) {
  Gun::GunDescriptor d = MakeGun(Type::RIFLE, 90);
  d.isReward = true;
  // Stored before the arena loads, so the avatar finds it from its first moment and the first
  // request can go out at once.
  PlayerPrefs::SetString("StartBonusDescriptor", json::Write(d));
  NetworkedPlayer* p = Arena();
  ASSERT_NE(p, nullptr);
  // Long enough for the requests at 0, 5, 8 and 11 seconds and short of the next one at 14.
  world.StepSeconds(11.5);
  ASSERT_EQ(CallRecorder::times.size(), 4u);
  const float expected[] = {0, 5, 8, 11};
  // Times are taken relative to the first request, so the time spent loading does not matter.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(CallRecorder::times[i] - CallRecorder::times[0], expected[i], 0.05) << i;
  Arrive(p);
  // Runs on to about 15.5 seconds, past the moment a fifth request would have been due.
  world.StepSeconds(4);
  EXPECT_EQ(CallRecorder::times.size(), 4u) << "no request after the gun arrived";
  EXPECT_TRUE(PlayerPrefs::HasKey("StartBonusDescriptor")) << "kept until the spawn";
  // The record goes once the gun has arrived and the avatar has spawned. Here the spawn comes
  // second; the next test has the other order.
  p->DoSpawn();
  EXPECT_FALSE(PlayerPrefs::HasKey("StartBonusDescriptor"));
}

TEST_F(BonusGun, ArrivalAfterTheSpawnDeletesTheRecord) {
  // Nothing here reads the content; the test needs the key to exist.
  PlayerPrefs::SetString("StartBonusDescriptor", "{}");
  NetworkedPlayer* p = Arena();
  ASSERT_NE(p, nullptr);
  p->DoSpawn();
  EXPECT_TRUE(PlayerPrefs::HasKey("StartBonusDescriptor"));
  Arrive(p);
  EXPECT_TRUE(p->receivedBonusGun);
  EXPECT_FALSE(PlayerPrefs::HasKey("StartBonusDescriptor"));
}

TEST_F(BonusGun, NothingStoredAsksNothing) {
  NetworkedPlayer* p = Arena();
  ASSERT_NE(p, nullptr);
  // Six seconds cover both the immediate request and the one at 5 seconds.
  world.StepSeconds(6);
  EXPECT_TRUE(CallRecorder::times.empty());
}

}  // namespace
}  // namespace fighttest
