// What a pickup is worth to a bot, by kind, held items, capacities and desperation.
#include "ControllerFixture.h"
#include "game/match/loot/AmmoPickup.h"
#include "game/match/loot/ClothingPickup.h"
#include "game/match/loot/CratePickup.h"
#include "game/match/loot/GrenadePickup.h"
#include "game/match/loot/GunPickup.h"
#include "game/match/loot/HealthPickup.h"

namespace controllertest {
namespace {

using game::Clothing;
using game::Gun;
using game::Rarity;

// Checks what IsPickupWorthwhile answers for one avatar, `me`, across guns, clothing, ammunition,
// consumables and crates. A test first writes what the avatar holds, then builds a pickup with the
// helpers and passes it in with a desperation from 0 to 1. Table tests reuse the same avatar for
// all their rows, so a row has to overwrite every field its answer depends on.
class PickupValueTest : public ControllerWorld {
 protected:
  template <class T>
  T* Pickup(const std::string& name) {
    return GameObject::Create(name)->AddComponent<T>();
  }
  // Built on a bare Pickup, whose descriptor is still empty. Such an empty gun is refused even at
  // desperation 1, so the descriptor has to be assigned before its type and rarity are filled in.
  game::GunPickup* GunOf(Gun::Type type, Rarity rarity) {
    auto* p = Pickup<game::GunPickup>("Gun");
    p->gunDescriptor = Gun::GunDescriptor{};
    p->gunDescriptor->type = type;
    p->gunDescriptor->rarity = rarity;
    return p;
  }
  game::ClothingPickup* ComboOf(Clothing::Type type, Rarity rarity) {
    auto* p = Pickup<game::ClothingPickup>("Combo");
    p->descriptor = Clothing::ClothingComboDescriptor{};
    p->descriptor->type = type;
    p->descriptor->rarity = rarity;
    return p;
  }
  // Puts a new descriptor in the avatar's slot for this type, replacing what an earlier row left.
  // The slot pointer is dereferenced unchecked, so use it only with types that have a slot.
  void Hold(Gun::Type type, Rarity rarity) {
    auto d = std::make_shared<Gun::GunDescriptor>();
    d->type = type;
    d->rarity = rarity;
    *me->GunSlot(type) = d;
  }

  // Initialised after the ControllerWorld base is constructed, so the world already exists when
  // the avatar is placed in it.
  NetworkedPlayer* me = Avatar("Me", {0, 0, 0});
};

TEST_F(PickupValueTest, UpgradesFollowTheRarityRuleByDesperation) {
  struct Row {
    Rarity held, offered;
    float desperation;
    bool worth;
  };
  // Both limits are strict. One step up needs more than 0.7 (0.7 refuses, 0.71 accepts) and COMMON
  // to RARE needs more than 0.3 (0.3 refuses, 0.31 accepts). An equal or lower rarity is refused
  // even at 0.9 or 1, while a held COUNT gives way to COMMON at 0.
  const std::vector<Row> rows = {
      {Rarity::COMMON, Rarity::UNCOMMON, 0.71f, true}, {Rarity::COMMON, Rarity::COMMON, 0.9f, false},
      {Rarity::RARE, Rarity::UNCOMMON, 1.0f, false},   {Rarity::COMMON, Rarity::UNCOMMON, 0.7f, false},
      {Rarity::COMMON, Rarity::RARE, 0.7f, true},      {Rarity::COMMON, Rarity::RARE, 0.31f, true},
      {Rarity::COMMON, Rarity::RARE, 0.3f, false},     {Rarity::COUNT, Rarity::COMMON, 0.0f, true},
      {Rarity::UNCOMMON, Rarity::RARE, 0.5f, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(r.held) << "->" << static_cast<int>(r.offered) << " at "
                                      << r.desperation);
    Hold(Gun::Type::RIFLE, r.held);
    EXPECT_EQ(me->IsPickupWorthwhile(GunOf(Gun::Type::RIFLE, r.offered), r.desperation), r.worth);
    // The same row runs again for body armour, since guns and clothing are expected to follow one
    // rule.
    me->bodyDescriptor = Clothing::ClothingComboDescriptor{};
    me->bodyDescriptor->rarity = r.held;
    EXPECT_EQ(me->IsPickupWorthwhile(ComboOf(Clothing::Type::BODY_ARMOR, r.offered), r.desperation), r.worth);
  }
}

TEST_F(PickupValueTest, GunsAndCombosWithoutAHeldCounterpartAreWorthwhile) {
  // Refusals are asked at desperation 1 and acceptances at 0, so the desperation alone cannot
  // explain an answer.
  EXPECT_FALSE(me->IsPickupWorthwhile(nullptr, 1));
  EXPECT_FALSE(me->IsPickupWorthwhile(Pickup<game::GunPickup>("Empty gun"), 1));
  EXPECT_FALSE(me->IsPickupWorthwhile(Pickup<game::ClothingPickup>("Empty combo"), 1));
  EXPECT_TRUE(me->IsPickupWorthwhile(GunOf(Gun::Type::SHOTGUN, Rarity::COMMON), 0));
  // A type cast from a bare number must be handled too: with no held gun to compare against, it
  // counts as wanted.
  EXPECT_TRUE(me->IsPickupWorthwhile(GunOf(static_cast<Gun::Type>(9), Rarity::COMMON), 0));
  // The held pistol is common: a common one is no upgrade.
  EXPECT_FALSE(me->IsPickupWorthwhile(GunOf(Gun::Type::PISTOL, Rarity::COMMON), 1));
  EXPECT_TRUE(me->IsPickupWorthwhile(ComboOf(Clothing::Type::HEAD_ARMOR, Rarity::COMMON), 0));
  // Plain clothing is wanted at desperation 0 as well; the streamed number tells which type
  // failed.
  for (Clothing::Type t : {Clothing::Type::SHIRT, Clothing::Type::PANTS, Clothing::Type::GLOVES, Clothing::Type::BELT,
                           Clothing::Type::HAT, Clothing::Type::JACKET})
    EXPECT_TRUE(me->IsPickupWorthwhile(ComboOf(t, Rarity::COMMON), 0)) << static_cast<int>(t);
}

TEST_F(PickupValueTest, AmmunitionIsWantedBelowCapacityPlusBonus) {
  auto* ammo = Pickup<game::AmmoPickup>("Ammo");
  struct Row {
    Gun::Type type;
    int count, capacity, bonus;
    bool worth;
  };
  // The comparison is count < capacity + bonus. A rifle with 45 of 45 and a bonus of 10 is wanted
  // because 45 < 55, and at 55 it no longer is. The pistol row expects a refusal although its
  // count is 0.
  const std::vector<Row> rows = {
      {Gun::Type::SMG, 90, 90, 0, false},    {Gun::Type::SMG, 89, 90, 0, true},
      {Gun::Type::RIFLE, 45, 45, 10, true},  {Gun::Type::RIFLE, 55, 45, 10, false},
      {Gun::Type::SHOTGUN, 11, 12, 0, true}, {Gun::Type::PISTOL, 0, 0, 0, false},
  };
  for (const Row& r : rows) {
    ammo->ammoType = r.type;
    // Rows differ in type, yet all three weapons get the same numbers, which spares a switch on
    // the type. None of these fields belongs to the pistol.
    me->smgAmmo = me->rifleAmmo = me->shotgunAmmo = r.count;
    me->smgCapacity = me->rifleCapacity = me->shotgunCapacity = r.capacity;
    me->smgBonusCapacity = me->rifleBonusCapacity = me->shotgunBonusCapacity = r.bonus;
    EXPECT_EQ(me->IsPickupWorthwhile(ammo, 0), r.worth) << static_cast<int>(r.type) << " " << r.count;
  }
}

TEST_F(PickupValueTest, ConsumablesAreWantedBelowAShareOfCapacityRoundedToEven) {
  auto* health = Pickup<game::HealthPickup>("Health");
  auto* grenade = Pickup<game::GrenadePickup>("Grenade");
  struct Row {
    int have, capacity;
    float desperation;
    bool worth;
  };
  // Wanted means have < capacity * desperation, with the product rounded half to even. For {2, 5,
  // 0.5} the product 2.5 becomes 2 and 2 < 2 refuses, where rounding half up would give 3 and
  // accept. For {1, 3, 0.5} truncation would give 1 and refuse, so that row rules out plain
  // truncation.
  const std::vector<Row> rows = {
      {0, 1, 0.5f, false},                                           // 0.5 goes to 0
      {0, 1, 0.51f, true}, {1, 1, 1.0f, false}, {1, 3, 0.5f, true},  // 1.5 goes to 2
      {2, 5, 0.5f, false},                                           // 2.5 goes to 2
      {0, 4, 0.1f, false},
  };
  for (const Row& r : rows) {
    me->healthPacks = me->grenades = r.have;
    me->healthPackCapacity = me->grenadeCapacity = r.capacity;
    EXPECT_EQ(me->IsPickupWorthwhile(health, r.desperation), r.worth) << r.have << "/" << r.capacity;
    EXPECT_EQ(me->IsPickupWorthwhile(grenade, r.desperation), r.worth) << r.have << "/" << r.capacity;
  }
}

TEST_F(PickupValueTest, ACrateIsWorthItsFirstWorthwhileItem) {
  auto* crate = Pickup<game::CratePickup>("Crate");
  EXPECT_FALSE(me->IsPickupWorthwhile(crate, 1));
  // Filling the submachine gun's ammunition makes the first item unwanted, so the crate is refused
  // for its contents and no longer for being empty.
  me->smgAmmo = me->smgCapacity;
  auto* ammo = Pickup<game::AmmoPickup>("Ammo");
  ammo->ammoType = Gun::Type::SMG;
  crate->contents.push_back(ammo);
  EXPECT_FALSE(me->IsPickupWorthwhile(crate, 1));
  // The rifle comes second, behind the refused ammunition, so the search has to go on past an
  // unwanted item.
  crate->contents.push_back(GunOf(Gun::Type::RIFLE, Rarity::COMMON));
  EXPECT_TRUE(me->IsPickupWorthwhile(crate, 0));
  // A crate holding itself (bad data) ends instead of recursing.
  auto* loop = Pickup<game::CratePickup>("Loop");
  loop->contents.push_back(loop);
  EXPECT_FALSE(me->IsPickupWorthwhile(loop, 1));
}

}  // namespace
}  // namespace controllertest
