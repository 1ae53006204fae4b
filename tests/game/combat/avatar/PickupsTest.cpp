// The avatar's pickups in the offline arena: the comparison lists against the HUD, the
// ammunition requests and grants with their limits, the consumables, and the personal crate.
#include <map>

#include "FightFixture.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/match/loot/AmmoPickup.h"
#include "game/match/loot/AmmoPickupTrigger.h"
#include "game/match/loot/AmmoPickupUI.h"
#include "game/match/loot/ClothingPickup.h"
#include "game/match/loot/CratePickup.h"
#include "game/match/loot/GunPickup.h"
#include "game/match/loot/GrenadePickup.h"
#include "game/match/loot/HealthPickup.h"
#include "game/ui/hud/ClothingSlot.h"
#include "game/ui/hud/GrenadeSlot.h"
#include "game/ui/hud/HealthSlot.h"
#include "game/ui/hud/WeaponSlot.h"

namespace fighttest {
namespace {

using game::AmmoPickup;
using game::ClothingPickup;
using game::UIManager;
using Type = game::Clothing::Type;

// What the HUD's slots were asked: each comparison (pickup or none) and each ammunition cue.
struct HudLog {
  std::map<Type, Ref<ClothingPickup>> clothing;
  // Indexed by the numeric value of the slot's gun type, so those values have to stay within 0 to
  // 3.
  Ref<game::GunPickup> weapons[4];
  Ref<game::HealthPickup> health;
  Ref<game::GrenadePickup> grenade;
  // Counts calls from every kind of slot together, including those that clear a comparison, so
  // tests compare it with a value taken earlier.
  int comparisonChanges = 0;
  int gotAmmoCues = 0, deniedAmmoCues = 0;
};
// The slots are made by AddComponent and get no constructor arguments, so they reach the log
// through this pointer. It is set just while a Pickups fixture lives; a slot called outside that
// time would dereference null.
HudLog* hudLog = nullptr;

// Each override notes the call and then passes it on to the real slot, so the HUD's own behaviour
// still runs under test.
class RecordingWeaponSlot : public game::WeaponSlot {
 public:
  // The default is a placeholder: Spawned sets the real type right after creating the slot, before
  // a comparison can be logged under the wrong index.
  game::GunType type = game::GunType::PISTOL;
  void SetComparison(game::GunPickup* forPickup) override {
    hudLog->weapons[static_cast<int>(type)] = forPickup;
    ++hudLog->comparisonChanges;
    WeaponSlot::SetComparison(forPickup);
  }
  void GotAmmo() override {
    ++hudLog->gotAmmoCues;
    WeaponSlot::GotAmmo();
  }
  void DeniedAmmo() override {
    ++hudLog->deniedAmmoCues;
    WeaponSlot::DeniedAmmo();
  }
};
// One class serves all six clothing slots, and the type set on each decides which entry of the log
// it writes. Passing null overwrites the entry, so a cleared slot reads as null.
class RecordingClothingSlot : public game::ClothingSlot {
 public:
  Type type = Type::SHOES;
  void SetComparison(ClothingPickup* forPickup) override {
    hudLog->clothing[type] = forPickup;
    ++hudLog->comparisonChanges;
    ClothingSlot::SetComparison(forPickup);
  }
};
// There is one health slot and one grenade slot, so these two recorders need no type and write to
// a single field.
class RecordingHealthSlot : public game::HealthSlot {
 public:
  void SetComparison(game::HealthPickup* forPickup) override {
    hudLog->health = forPickup;
    ++hudLog->comparisonChanges;
    HealthSlot::SetComparison(forPickup);
  }
};
class RecordingGrenadeSlot : public game::GrenadeSlot {
 public:
  void SetComparison(game::GrenadePickup* forPickup) override {
    hudLog->grenade = forPickup;
    ++hudLog->comparisonChanges;
    GrenadeSlot::SetComparison(forPickup);
  }
};
// The initialiser does the registering, and the chain stops at the first failure. Spawned checks
// the result, so a failed registration is reported in each test that uses it.
const bool recordingSlotsRegistered = RegisterComponent<RecordingWeaponSlot>("PickupsTestWeaponSlot") &&
                                      RegisterComponent<RecordingClothingSlot>("PickupsTestClothingSlot") &&
                                      RegisterComponent<RecordingHealthSlot>("PickupsTestHealthSlot") &&
                                      RegisterComponent<RecordingGrenadeSlot>("PickupsTestGrenadeSlot");

class Pickups : public FightWorld {
 protected:
  // The log is a member and so already exists when the body points to it; clearing the pointer in
  // the destructor keeps later slots from writing to a dead log.
  Pickups() { hudLog = &hud; }
  ~Pickups() override { hudLog = nullptr; }

  // The arena with a HUD of recording slots in place of its own. Its object stays switched off,
  // so the player list's end of a one-combatant match never starts.
  NetworkedPlayer* Spawned() {
    // The base version spawns the avatar before any recording slot exists, so nothing said to the
    // HUD during the spawn gets into the log.
    NetworkedPlayer* p = FightWorld::Spawned();
    EXPECT_TRUE(recordingSlotsRegistered);
    GameObject* g = GameObject::Create("RecordingHud");
    // Switched off before the manager and slots are added, so none of them is ever on an active
    // object.
    g->SetActive(false);
    auto* ui = g->AddComponent<UIManager>();
    auto weapon = [&](game::GunType type) {
      auto* slot = g->AddComponent<RecordingWeaponSlot>();
      slot->type = type;
      return slot;
    };
    ui->pistolSlot = weapon(game::GunType::PISTOL);
    ui->smgSlot = weapon(game::GunType::SMG);
    ui->shotgunSlot = weapon(game::GunType::SHOTGUN);
    ui->rifleSlot = weapon(game::GunType::RIFLE);
    auto clothing = [&](Type type) {
      auto* slot = g->AddComponent<RecordingClothingSlot>();
      slot->type = type;
      return slot;
    };
    ui->footSlot = clothing(Type::SHOES);
    ui->legSlot = clothing(Type::LEG_ARMOR);
    ui->bodySlot = clothing(Type::BODY_ARMOR);
    ui->faceSlot = clothing(Type::MASK);
    ui->backpackSlot = clothing(Type::BACKPACK);
    ui->headSlot = clothing(Type::HEAD_ARMOR);
    ui->healthSlot = g->AddComponent<RecordingHealthSlot>();
    ui->grenadeSlot = g->AddComponent<RecordingGrenadeSlot>();
    // Assigned by hand after every slot is in place, so code going through the instance reaches
    // the recording slots and finds none of them missing.
    UIManager::instance = ui;
    return p;
  }
  // An armour pickup of a type lying at `at` (not networked: the lists only read its place).
  ClothingPickup* Armour(Type type, const Vector3& at) {
    GameObject* g = GameObject::Create("armour");
    g->transform().SetPosition(at);
    auto* c = g->AddComponent<ClothingPickup>();
    // The record has to exist before its type can be set, and the avatar does not compare an
    // armour pickup that lacks one.
    c->descriptor = game::Clothing::ClothingComboDescriptor{};
    c->descriptor->type = type;
    return c;
  }
  // Makes a pickup with nothing but a position. For clothing this means no record, which one test
  // relies on.
  template <class T>
  T* Plain(const Vector3& at) {
    GameObject* g = GameObject::Create("pickup");
    g->transform().SetPosition(at);
    return g->AddComponent<T>();
  }
  // The floating texts on show.
  static int TextsShown() { return static_cast<int>(FindObjectsOfType<game::AmmoPickupUI>().size()); }

  HudLog hud;
};

TEST_F(Pickups, TheHudComparesTheNearestArmourOfAType) {
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  const Vector3 at = p->transform().position();
  // The two body armours lie 1 and 3 units away. The mask is of another type, so it must get its
  // own comparison without disturbing theirs.
  ClothingPickup* nearer = Armour(Type::BODY_ARMOR, at + Vector3(1, 0, 0));
  ClothingPickup* farther = Armour(Type::BODY_ARMOR, at + Vector3(0, 0, 3));
  ClothingPickup* other = Armour(Type::MASK, at + Vector3(5, 0, 0));
  // Reads the log afresh at each call, so it gives what the HUD shows at that moment.
  auto shown = [this] { return hud.clothing[Type::BODY_ARMOR].get(); };
  auto& list = p->proximalClothingPickups[Type::BODY_ARMOR];
  const int calls0 = hud.comparisonChanges;

  // The farther one arrives first, so the nearer has to win by distance and not by order of
  // arrival.
  farther->RegisterWithPlayer(p);
  EXPECT_EQ(shown(), farther);
  nearer->RegisterWithPlayer(p);
  EXPECT_EQ(shown(), nearer);
  other->RegisterWithPlayer(p);
  EXPECT_EQ(hud.clothing[Type::MASK].get(), other);
  // Three arrivals made three changes: the farther armour, the nearer in its place, and the mask.
  EXPECT_EQ(hud.comparisonChanges - calls0, 3);
  // Arriving again adds no second entry and tells the HUD nothing new.
  nearer->RegisterWithPlayer(p);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].get(), nearer);
  EXPECT_EQ(hud.comparisonChanges - calls0, 3);

  // Losing the nearest makes the next in the list the one compared, which is the fourth change.
  // Emptying the list below tells the HUD null, the fifth.
  nearer->DeregisterWithPlayer(p);
  EXPECT_EQ(shown(), farther);
  // Leaving one that is not in the list changes nothing.
  nearer->DeregisterWithPlayer(p);
  EXPECT_EQ(hud.comparisonChanges - calls0, 4);
  farther->DeregisterWithPlayer(p);
  EXPECT_EQ(shown(), nullptr);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(hud.comparisonChanges - calls0, 5);
}

TEST_F(Pickups, OnlyTheLocalHumanKeepsComparisonLists) {
  NetworkedPlayer* p = Spawned();
  game::AIPlayer* bot = Bot(Vector3(4, 0, 4));
  ASSERT_TRUE(p && bot);
  auto* health = Plain<game::HealthPickup>(p->transform().position());
  ClothingPickup* bare = Plain<ClothingPickup>(p->transform().position());
  // The bot is tried both through the pickup and by calling its own method, so neither way may
  // fill its list.
  health->RegisterWithPlayer(bot);
  bot->RegisterHealthPickupForComparison(health);
  EXPECT_TRUE(bot->proximalHealthPickups.empty());
  // An armour pickup without its record is not compared.
  p->RegisterClothingForComparison(bare);
  // The map itself must be empty: a pickup without a record may not even leave an empty list under
  // some type.
  EXPECT_TRUE(p->proximalClothingPickups.empty());
  health->RegisterWithPlayer(p);
  ASSERT_EQ(p->proximalHealthPickups.size(), 1u);
  EXPECT_EQ(hud.health.get(), health);
  health->DeregisterWithPlayer(p);
  EXPECT_EQ(hud.health.get(), nullptr);
}

TEST_F(Pickups, GivenAmmunitionStopsAtTheLimitAndKeepsTheBoxId) {
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  // The limit is capacity plus bonus, so the bonus is set to zero to make it exactly 45, with room
  // for 5 more rounds.
  p->rifleCapacity = 45;
  p->rifleBonusCapacity = 0;
  p->rifleAmmo = 40;
  const int cues = hud.gotAmmoCues;
  const Vector3 at = p->transform().position() + Vector3(1, 0, 0);
  // Sends the grant as the network would. The casts pin the integer arguments to 32 bits whatever
  // the enum's or int's own type is.
  auto give = [&](game::GunType type, int amount, int id) {
    p->networkView()->Rpc("GiveAmmo", RpcTarget::All, static_cast<std::int32_t>(type),
                          static_cast<std::int32_t>(amount), at, static_cast<std::int32_t>(id));
  };
  // Of the 30 rounds offered, 5 fit. The floating text must show the 5 gained and not the 30 in
  // the box.
  give(game::GunType::RIFLE, 30, 61);
  EXPECT_EQ(p->rifleAmmo, 45);
  EXPECT_EQ(TextsShown(), 1);
  bool plusFive = false;
  for (game::AmmoPickupUI* ui : FindObjectsOfType<game::AmmoPickupUI>())
    for (Text* t : ui->gameObject().GetComponentsInChildren<Text>()) plusFive = plusFive || t->text == "+5";
  EXPECT_TRUE(plusFive);
  EXPECT_EQ(hud.gotAmmoCues - cues, 1);
  // Full: nothing shown, the box id still kept.
  give(game::GunType::RIFLE, 30, 62);
  EXPECT_EQ(p->rifleAmmo, 45);
  EXPECT_EQ(TextsShown(), 1);
  EXPECT_EQ(hud.gotAmmoCues - cues, 1);
  EXPECT_EQ(p->rifleAmmoPickupIds, (std::vector<std::int32_t>{61, 62}));
  // Twice the same box keeps it once; a pistol box or a negative amount changes nothing.
  give(game::GunType::RIFLE, 30, 62);
  EXPECT_EQ(p->rifleAmmoPickupIds.size(), 2u);
  // The SMG's pool is watched as well, so a pistol grant that landed in another gun's pool would
  // show.
  const std::int32_t smg = p->smgAmmo;
  give(game::GunType::PISTOL, 30, 63);
  p->shotgunAmmo = 2;
  give(game::GunType::SHOTGUN, -4, 64);
  EXPECT_EQ(p->smgAmmo, smg);
  EXPECT_EQ(p->shotgunAmmo, 2);
  // The two ids are the rifle's 61 and 62: the repeated 62 was not added again and the pistol
  // box's 63 was not kept.
  EXPECT_EQ(p->smgAmmoPickupIds.size() + p->rifleAmmoPickupIds.size(), 2u);
  // The extra tenth of a second carries the clock past the end of the text's showing time, so the
  // check does not sit on the boundary.
  world.StepSeconds(game::AmmoPickupUI::showSeconds + 0.1);
  EXPECT_EQ(TextsShown(), 0);
}

TEST_F(Pickups, AmmunitionIsAskedForOnlyWithItsGunAndRoom) {
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  enum class Case { NoGun, Full, Room };
  // The case without a gun has to come first, because the rifle equipped for the second case stays
  // with the avatar afterwards.
  for (Case c : {Case::NoGun, Case::Full, Case::Room}) {
    const int which = static_cast<int>(c);
    if (c != Case::NoGun) Equip(p, MakeGun(Gun::Type::RIFLE, 900 + which, 45));
    p->rifleCapacity = 45;
    p->rifleBonusCapacity = 0;
    // A box gives 30, so starting at 10 ends at 40, below the limit of 45, and the whole box is
    // seen to arrive.
    p->rifleAmmo = c == Case::Full ? 45 : 10;
    AmmoPickup* box = AmmoPickup::Create(game::GunType::RIFLE);
    ASSERT_NE(box, nullptr);
    // Dropped 30 units away, so the avatar does not touch it and the direct calls below are the
    // only requests.
    box->Drop(p->transform().position() + Vector3(30, 0, 0), Quaternion::identity, false);
    world.Step();
    const int denied = hud.deniedAmmoCues;
    p->TryGetAmmo(box);
    EXPECT_EQ(box->IsHidden(), c == Case::Room) << which;
    EXPECT_EQ(p->rifleAmmo, c == Case::Full ? 45 : c == Case::Room ? 40 : 10) << which;
    // The deny cue is for a carried gun that is full. With no gun for the box the request ends
    // silently.
    EXPECT_EQ(hud.deniedAmmoCues - denied, c == Case::Full ? 1 : 0) << which;
    // A taken box is not asked for again.
    p->TryGetAmmo(box);
    EXPECT_EQ(p->rifleAmmo, c == Case::Full ? 45 : c == Case::Room ? 40 : 10) << which;
  }
}

TEST_F(Pickups, ABotOnTheMasterClientAsksWithoutTheHudsCue) {
  NetworkedPlayer* p = Spawned();
  game::AIPlayer* bot = Bot(Vector3(4, 0, 4));
  ASSERT_TRUE(p && bot);
  Equip(bot, MakeGun(Gun::Type::RIFLE, 907, 45));
  world.Step(2);
  bot->rifleCapacity = 45;
  // Starts full, the state that gives the local human a deny cue; the bot must be refused without
  // one and leave the box lying.
  bot->rifleAmmo = 45;
  AmmoPickup* box = AmmoPickup::Create(game::GunType::RIFLE);
  ASSERT_NE(box, nullptr);
  box->Drop(Vector3(40, 1, 40), Quaternion::identity, false);
  world.Step();
  const int denied = hud.deniedAmmoCues;
  bot->TryGetAmmo(box);
  EXPECT_EQ(hud.deniedAmmoCues, denied);
  EXPECT_FALSE(box->IsHidden());
  // With room, the same call takes the box at once: 5 + 30 = 35.
  bot->rifleAmmo = 5;
  bot->TryGetAmmo(box);
  EXPECT_TRUE(box->IsHidden());
  EXPECT_EQ(bot->rifleAmmo, 35);
}

TEST_F(Pickups, TheAmmunitionVolumeAsksOncePerVisit) {
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  Equip(p, MakeGun(Gun::Type::RIFLE, 905, 45));
  p->rifleCapacity = 45;
  p->rifleAmmo = 45;
  AmmoPickup* box = AmmoPickup::Create(game::GunType::RIFLE);
  ASSERT_NE(box, nullptr);
  // Far from the avatar, so no real contact adds to those the test reports by hand.
  box->Drop(p->transform().position() + Vector3(30, 0, 0), Quaternion::identity, false);
  world.Step();
  auto* volume = box->pickupTrigger->GetComponent<game::AmmoPickupTrigger>();
  // The contact methods are called directly with one of the avatar's own colliders, from which the
  // volume finds whose visit it is.
  Collider* body = p->GetComponentInChildren<Collider>();
  ASSERT_TRUE(volume && body);
  // A full avatar's request ends in the deny cue: one cue per request.
  const int denied = hud.deniedAmmoCues;
  // The second contact raises the count to 2 but belongs to the same visit, so it makes no second
  // request.
  volume->OnContactEnter(*body);
  volume->OnContactEnter(*body);
  EXPECT_EQ(volume->Contacts(p), 2);
  EXPECT_EQ(hud.deniedAmmoCues - denied, 1);
  // A single leave ends the visit and sets the count to 0, even after two enters. The next enter
  // is then a new visit and asks again.
  volume->OnContactLeave(*body);
  EXPECT_EQ(volume->Contacts(p), 0);
  volume->OnContactEnter(*body);
  EXPECT_EQ(hud.deniedAmmoCues - denied, 2);
}

TEST_F(Pickups, AmmunitionUnderfootIsTakenOnceItsGunIsCarried) {
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition(Vector3(100, 0, -130), hit, 5, NavMesh::AllAreas));
  // The avatar is put on walkable ground first, so the box can be dropped half a unit beside it.
  p->transform().SetPosition(hit.position);
  AmmoPickup* box = AmmoPickup::Create(game::GunType::SHOTGUN);
  ASSERT_NE(box, nullptr);
  box->Drop(hit.position + Vector3(0.5f, 0.3f, 0), Quaternion::identity, false);
  world.StepSeconds(0.5);
  // An explicit try without a shotgun must leave the box where it is.
  p->TryGrabAmmo();
  EXPECT_FALSE(box->IsHidden());
  // Nothing asks for the box after this line: carrying the gun has to be enough for the avatar to
  // take what it stands on.
  Equip(p, MakeGun(Gun::Type::SHOTGUN, 906, 12));
  world.Step(2);
  ASSERT_TRUE(p->shotgunDescriptor);
  EXPECT_TRUE(box->IsHidden());
  EXPECT_EQ(p->shotgunAmmoPickupIds, std::vector<std::int32_t>{box->ViewId()});
}

TEST_F(Pickups, ConsumablesAreKeptOnlyWithRoom) {
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  // The avatar has room for exactly one health pack and none for a grenade, so one grant below
  // succeeds and two are refused.
  p->healthPacks = 0;
  p->healthPackCapacity = 1;
  p->grenades = 1;
  p->grenadeCapacity = 1;
  EXPECT_TRUE(p->HasHealthPackSpace());
  EXPECT_FALSE(p->HasGrenadeSpace());
  p->networkView()->Rpc("GiveHealthPickup", RpcTarget::All, std::int32_t{21});
  p->networkView()->Rpc("GiveHealthPickup", RpcTarget::All, std::int32_t{22});
  p->networkView()->Rpc("GiveGrenadePickup", RpcTarget::All, std::int32_t{31});
  EXPECT_EQ(p->healthPacks, 1);
  // A refused pickup leaves no id behind, so the ids keep matching the number carried; a stray one
  // could later be dropped as a pack the avatar never had.
  EXPECT_EQ(p->healthPickupIds, std::vector<std::int32_t>{21});
  EXPECT_EQ(p->grenades, 1);
  EXPECT_TRUE(p->grenadePickupIds.empty());
}

TEST_F(Pickups, ACrateRegisteredBeforeItExistsIsFoundLater) {
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  // As an avatar that has not yet heard of its crate.
  p->crate.Reset();
  p->crateId = -1;
  // No view has this id yet. The avatar keeps the number, and Crate() gives null until something
  // can be found under it.
  p->networkView()->Rpc("RegisterCrate", RpcTarget::All, std::int32_t{4321});
  EXPECT_EQ(p->crateId, 4321);
  EXPECT_EQ(p->Crate(), nullptr);
  GameObject* g = GameObject::Create("late crate");
  // The late object gets the very id registered above, which is the only link between it and the
  // avatar.
  g->AddComponent<NetworkView>()->SetViewId(4321);
  auto* crate = g->AddComponent<game::CratePickup>();
  EXPECT_EQ(p->Crate(), crate);
  // The lookup also stores what it found, so the field holds the crate once Crate() has returned
  // it.
  EXPECT_EQ(p->crate.get(), crate);
}

TEST_F(Pickups, TheCrateIsAskedForUntilItExistsAndNeverTwice) {
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  game::Arena* arena = game::Arena::Current();
  ASSERT_NE(arena, nullptr);
  // Gives the routine started with the avatar time to get its crate; the count taken next is the
  // baseline for both halves of the test.
  world.StepSeconds(4);
  ASSERT_NE(p->Crate(), nullptr);
  const std::size_t crates = arena->cratePickups.size();
  world.StepSeconds(10);
  EXPECT_EQ(arena->cratePickups.size(), crates);
  // A request that got lost is made again once, and the routine then has its crate.
  p->crate.Reset();
  // Both fields are cleared, because with the id left in place Crate() could find the old crate
  // again. That crate stays in the arena, so the new one brings the count to crates + 1.
  p->crateId = -1;
  p->StartCoroutine(p->GuaranteeCrate());
  world.StepSeconds(3.5);
  EXPECT_EQ(arena->cratePickups.size(), crates + 1);
  EXPECT_NE(p->Crate(), nullptr);
  // Ten more seconds without another crate show that the routine stops asking once it has one.
  world.StepSeconds(10);
  EXPECT_EQ(arena->cratePickups.size(), crates + 1);
}

}  // namespace
}  // namespace fighttest
