// The request-and-grant protocol on the master client (the offline room): who is granted what
// by pickup state and kind, drops by id, the crates, the fall rescue and the moved trigger.
#include <functional>
#include <map>

#include "../ArenaFixture.h"
#include "engine/json/Json.h"
#include "engine/net/Rpc.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/TypeBuilder.h"
#include "game/match/loot/AmmoPickup.h"
#include "game/match/loot/ClothingPickup.h"
#include "game/match/loot/CratePickup.h"
#include "game/match/loot/GrenadePickup.h"
#include "game/match/loot/GunPickup.h"
#include "game/match/loot/HealthPickup.h"
#include "game/match/loot/WorldPickupTrigger.h"

namespace arenatest {

// Sits on the picker's avatar and counts the grant calls it receives.
class GrantRecorder : public Behaviour {
 public:
  // Calls arrive by registered name, so these strings and the handlers' arguments must match what
  // the granting code sends.
  static void Describe(TypeBuilder& t) {
    net::Rpc(t, "EquipGunWithDescriptor", &GrantRecorder::Gun);
    net::Rpc(t, "EquipClothingWithDescriptor", &GrantRecorder::Clothing);
    net::Rpc(t, "GiveAmmo", &GrantRecorder::Ammo);
    net::Rpc(t, "GiveHealthPickup", &GrantRecorder::Health);
    net::Rpc(t, "GiveGrenadePickup", &GrantRecorder::Grenade);
    net::Rpc(t, "RegisterCrate", &GrantRecorder::Crate);
  }
  // Keyed by the names Name() gives, plus "crate". Reading a missing key with [] inserts a zero,
  // so a kind that was never granted compares equal to 0.
  std::map<std::string, int> calls;
  // Stays -1 until a call that brings an id arrives; gun and clothing grants bring a record and
  // leave it alone.
  int lastId = -1;
  // The avatar's own switch to a gun it carries resends the record; only new guns count.
  void Gun(std::string, bool alreadyCarrying) { calls["gun"] += !alreadyCarrying; }
  void Clothing(std::string) { ++calls["clothing"]; }
  void Ammo(std::int32_t, std::int32_t, Vector3, std::int32_t id) { ++calls["ammo"], lastId = id; }
  void Health(std::int32_t id) { ++calls["health"], lastId = id; }
  void Grenade(std::int32_t id) { ++calls["grenade"], lastId = id; }
  void Crate(std::int32_t id) { ++calls["crate"], lastId = id; }
  // Together with the count of one kind this shows that no other kind was granted: both must be 1,
  // or both 0.
  int Total() const {
    int n = 0;
    for (const auto& [k, v] : calls) n += v;
    return n;
  }
};
MF_COMPONENT(GrantRecorder);

// A pickup that counts the offers its trigger makes.
class OfferRecorder : public game::WorldPickup {
 public:
  static void Describe(TypeBuilder& t) { WorldPickup::Describe(t); }
  int enters = 0, leaves = 0;
  // The base version is not called, so the offer is only counted and never reaches the player. A
  // null player adds 0.
  void RegisterWithPlayer(game::NetworkedPlayer* p) override { enters += p != nullptr; }
  void DeregisterWithPlayer(game::NetworkedPlayer* p) override { leaves += p != nullptr; }
};
MF_COMPONENT(OfferRecorder);

namespace {

using game::WorldPickup;

// Sends requests to the master client, which here is this same client, and reads the outcome from
// the recorder on the local avatar. Results are checked straight after a request, without a step,
// so the tests rely on such calls being carried out at once.
class Protocol : public ArenaWorld {
 protected:
  void SetUp() override {
    // Must come first: myPlayer is read right after it and has to exist by then.
    ArenaWorld::SetUp();
    picker = game::NetworkedPlayer::myPlayer.get();
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(picker->networkView(), nullptr);
    // Added after the avatar was created, so the crate the avatar asked for at its creation is not
    // among the counted calls.
    rec = picker->gameObject().AddComponent<GrantRecorder>();
  }
  int PickerId() const { return picker->networkView()->viewId(); }

  enum class Kind { Gun, Clothing, Ammo, Health, Grenade };
  static const char* Name(Kind k) {
    // Indexed by the enum's value, so the order must follow Kind. The same strings are the
    // recorder's keys.
    static const char* names[] = {"gun", "clothing", "ammo", "health", "grenade"};
    return names[static_cast<int>(k)];
  }
  // Makes a pickup of the kind and leaves it lying shown at (10, 1, 10). On failure it records the
  // error and returns null, so callers that go on to use the pickup depend on creation having
  // worked.
  WorldPickup* Make(Kind k) {
    WorldPickup* p = nullptr;
    switch (k) {
      case Kind::Gun: p = game::GunPickup::CreateFromDescriptor(game::Gun::DefaultDescriptor()); break;
      case Kind::Clothing: {
        p = WorldPickup::InstantiateRoomPickup(game::ClothingPickup::templatePath);
        // Built from the bare template with a default record, so that no random draw decides what
        // it is.
        if (auto* c = dynamic_cast<game::ClothingPickup*>(p))
          c->SetUp(json::Write(game::Clothing::ClothingComboDescriptor{}));
        break;
      }
      case Kind::Ammo: p = game::AmmoPickup::Create(game::GunType::SMG); break;
      case Kind::Health: p = game::HealthPickup::Create(); break;
      case Kind::Grenade: p = game::GrenadePickup::Create(); break;
    }
    EXPECT_NE(p, nullptr) << Name(k);
    if (p) p->Drop({10, 1, 10}, Quaternion::identity, false);
    return p;
  }
  static void PickUp(WorldPickup* p, int pickerId) {
    // Goes through the pickup's network view like a client's request, so the test covers the
    // call's registration as well as the method behind it.
    p->networkView()->Rpc("PickUp", RpcTarget::MasterClient, static_cast<std::int32_t>(pickerId));
  }

  game::NetworkedPlayer* picker = nullptr;
  GrantRecorder* rec = nullptr;
};

// Runs each of the five kinds through three states. Lying and crated pickups are granted once; a
// taken one is refused. In each case the pickup ends hidden and outside the crate.
TEST_F(Protocol, GrantsByStateAndKind) {
  enum class State { Lying, Taken, Crated };
  const Kind kinds[] = {Kind::Gun, Kind::Clothing, Kind::Ammo, Kind::Health, Kind::Grenade};
  for (Kind k : kinds) {
    for (State s : {State::Lying, State::Taken, State::Crated}) {
      const std::string what = std::string(Name(k)) + " state " + std::to_string(static_cast<int>(s));
      rec->calls.clear();
      // The avatar keeps what it is granted: room again for each case.
      picker->healthPacks = picker->grenades = 0;
      WorldPickup* p = Make(k);
      ASSERT_NE(p, nullptr) << what;
      // Made in every state, so that the check on its contents after the request has a crate to
      // ask.
      game::CratePickup* crate = game::CratePickup::Create();
      ASSERT_NE(crate, nullptr);
      world.Step();
      // Hidden without a crate id means taken. The crated case is hidden too, but its crate id
      // keeps it available.
      if (s == State::Taken) p->isHidden = true;
      if (s == State::Crated) {
        p->isHidden = true;
        // Ammunition stands at a point beside the crate and is not listed in its contents; the
        // other kinds are. Both ways set crateId.
        if (k == Kind::Ammo) arena->CrateAmmoPickup(p->ViewId(), crate->ViewId(), {5, 1, 5});
        else crate->AddPickup(p->ViewId());
        ASSERT_EQ(p->crateId, crate->ViewId()) << what;
        EXPECT_EQ(crate->Contains(p), k != Kind::Ammo) << what;
        world.Step();
        if (k == Kind::Ammo) {
          // A box at a crate shows nothing and blocks nothing, but its trigger stays in reach.
          EXPECT_FALSE(p->IsHidden()) << what;
          EXPECT_FALSE(p->GetComponentInChildren<MeshRenderer>()->enabled()) << what;
          EXPECT_EQ(p->pickupTrigger->transform().localPosition(), Vector3()) << what;
        }
      }
      PickUp(p, PickerId());
      const bool granted = s != State::Taken;
      EXPECT_EQ(rec->calls[Name(k)], granted ? 1 : 0) << what;
      EXPECT_EQ(rec->Total(), granted ? 1 : 0) << what;
      EXPECT_TRUE(p->IsHidden()) << what;
      // A grant has to undo the link on both sides, the pickup's crateId and the crate's contents.
      // Otherwise the next request would take the pickup for a crated one and grant it again.
      EXPECT_EQ(p->crateId, WorldPickup::NOCRATE) << what;
      EXPECT_FALSE(crate->Contains(p)) << what;
      // A second request finds it taken.
      PickUp(p, PickerId());
      // The first request left the pickup hidden with no crate, which is the taken state, so the
      // total must not move.
      EXPECT_EQ(rec->Total(), granted ? 1 : 0) << what;
    }
  }
}

TEST_F(Protocol, RequestsForNoAvatarOrAFullPickerLeaveThePickupLying) {
  WorldPickup* gun = Make(Kind::Gun);
  // No view has the first id; the second belongs to a real view, the arena's, that is no avatar.
  // Both must be turned down before the gun is hidden.
  PickUp(gun, 99999);
  PickUp(gun, arena->networkView()->viewId());
  EXPECT_FALSE(gun->IsHidden());
  // At capacity the picker has no room, so the master client must refuse and leave the pack and
  // the grenade for others.
  picker->healthPacks = picker->healthPackCapacity;
  picker->grenades = picker->grenadeCapacity;
  WorldPickup* health = Make(Kind::Health);
  WorldPickup* grenade = Make(Kind::Grenade);
  PickUp(health, PickerId());
  PickUp(grenade, PickerId());
  EXPECT_FALSE(health->IsHidden());
  EXPECT_FALSE(grenade->IsHidden());
  EXPECT_EQ(rec->Total(), 0);
}

TEST_F(Protocol, DropsByIdShowOnlyAHiddenPickupOfTheirKind) {
  WorldPickup* gun = Make(Kind::Gun);
  WorldPickup* health = Make(Kind::Health);
  world.Step();
  const Vector3 there(20, 1, -20);
  // The call's name chooses the kind and the id chooses the pickup, so the two can be made to
  // disagree on purpose below.
  auto drop = [&](const char* call, const Vector3& at, int id) {
    arena->networkView()->Rpc(call, RpcTarget::MasterClient, at, Quaternion::identity, static_cast<std::int32_t>(id));
  };
  drop("DropGunPickup", there, gun->ViewId());
  EXPECT_NE(gun->transform().position(), there) << "a shown gun is not re-placed";
  gun->isHidden = true;
  drop("DropGunPickup", there, -1);
  drop("DropHealthPickup", there, gun->ViewId());
  EXPECT_TRUE(gun->IsHidden()) << "no id, or the wrong kind's call";
  drop("DropGunPickup", there, gun->ViewId());
  EXPECT_FALSE(gun->IsHidden());
  // The synced position is set by the drop itself, so it can be compared exactly without a step.
  EXPECT_EQ(gun->syncedPosition, there);

  health->isHidden = true;
  drop("DropHealthPickup", there, health->ViewId());
  EXPECT_FALSE(health->IsHidden());
  drop("DropHealthPickup", Vector3(30, 1, 30), health->ViewId());
  EXPECT_EQ(health->syncedPosition, there) << "a second drop of a shown pack changes nothing";
}

TEST_F(Protocol, CratesAreMadeHiddenAndHoldItemsByIdOnce) {
  // The local avatar asked for its own crate when it was created.
  const std::size_t before = arena->cratePickups.size();
  // No avatar has this id, so no crate may be made.
  arena->MakeCrate(99999);
  EXPECT_EQ(arena->cratePickups.size(), before);
  arena->networkView()->Rpc("MakeCrate", RpcTarget::MasterClient, static_cast<std::int32_t>(PickerId()));
  world.Step();
  ASSERT_EQ(arena->cratePickups.size(), before + 1);
  // New crates are appended, so the last entry is the one just made.
  game::CratePickup* crate = arena->cratePickups.back().get();
  EXPECT_EQ(rec->calls["crate"], 1);
  // The owner is told the id of its crate, the same id by which items are added and the crate is
  // dropped later.
  EXPECT_EQ(rec->lastId, crate->ViewId());
  EXPECT_TRUE(crate->IsHidden());
  // The crate is placed half a unit above the walkable mesh, so the point 0.5 lower must lie on
  // it.
  EXPECT_TRUE(OnMesh(crate->syncedPosition - Vector3(0, 0.5f, 0)));

  auto* pistol = dynamic_cast<game::GunPickup*>(Make(Kind::Gun));
  WorldPickup* armour = Make(Kind::Clothing);
  crate->AddPickup(pistol->ViewId());
  // Of these four calls only two count: the repeated pistol and the unknown id change nothing,
  // which leaves two entries.
  crate->AddPickup(pistol->ViewId());
  crate->AddPickup(armour->ViewId());
  crate->AddPickup(99999);
  EXPECT_EQ(crate->contents.size(), 2u);
  EXPECT_FALSE(crate->HasGun()) << "a pistol and armour";
  game::Gun::GunDescriptor smg;
  // HasGun ignores pistols, so it takes this SMG to turn the answer to true.
  smg.type = game::GunType::SMG;
  auto* gun = game::GunPickup::CreateFromDescriptor(smg);
  crate->AddPickup(gun->ViewId());
  EXPECT_TRUE(crate->HasGun());
  // Neither an unknown id nor a pickup that is not inside may disturb the contents: two entries
  // plus the SMG stay three.
  crate->RemovePickup(99999);
  crate->RemovePickup(Make(Kind::Health)->ViewId());
  EXPECT_EQ(crate->contents.size(), 3u);

  arena->networkView()->Rpc("DropCratePickup", RpcTarget::All, Vector3(3, 1, 3), Quaternion::identity,
                            static_cast<std::int32_t>(crate->ViewId()));
  EXPECT_FALSE(crate->IsHidden());
}

TEST_F(Protocol, TheBonusGunIsPlacedAndGrantedByTheProtocol) {
  game::Gun::GunDescriptor rifle;
  rifle.type = game::GunType::RIFLE;
  // Text that does not parse as a record must make no pickup at all.
  arena->GiveBonusGun("not a record", PickerId());
  EXPECT_TRUE(arena->gunPickups.empty());
  arena->GiveBonusGun(json::Write(rifle), PickerId());
  ASSERT_EQ(arena->gunPickups.size(), 1u);
  game::GunPickup* p = arena->gunPickups[0].get();
  EXPECT_EQ(rec->calls["gun"], 1);
  EXPECT_TRUE(p->IsHidden());
  ASSERT_TRUE(p->gunDescriptor);
  // The record sent above does not set this flag or the id below; GiveBonusGun and the pickup's
  // creation fill them in.
  EXPECT_TRUE(p->gunDescriptor->isReward);
  EXPECT_EQ(p->gunDescriptor->worldCounterpartId, p->ViewId());
}

TEST_F(Protocol, AFallenPickupIsRescuedTenTimesThenHidden) {
  WorldPickup* p = Make(Kind::Health);
  world.Step();
  for (int fall = 1; fall <= 11; ++fall) {
    // Body and transform are moved together, so the step does not start from an old position held
    // by either.
    p->rigidbody->SetPosition({7, -150, 8});
    p->transform().SetPosition({7, -150, 8});
    world.Step();
    if (fall <= 10) {
      EXPECT_FALSE(p->IsHidden()) << fall;
      // Height 1 is the one Make dropped it at; the tolerance leaves room for a little falling
      // within the step.
      EXPECT_NEAR(p->transform().position().y, 1, 0.05f) << fall;
      EXPECT_EQ(p->verticalResets, fall);
    } else {
      EXPECT_TRUE(p->IsHidden());
    }
  }
}

TEST_F(Protocol, HidingMovesTheTriggerAwaySoItLeavesAndShowingEntersAgain) {
  picker->Show();
  GameObject* g = GameObject::Create("Offer");
  auto* body = g->AddComponent<Rigidbody>();
  // Kinematic and free of gravity, so the pickup stays at the avatar and only the trigger's own
  // move can end the overlap.
  body->isKinematic = true;
  body->useGravity = false;
  auto* offer = g->AddComponent<OfferRecorder>();
  GameObject* t = GameObject::Create("Trigger");
  t->transform().SetParent(&g->transform(), false);
  auto* box = t->AddComponent<BoxCollider>();
  box->isTrigger = true;
  // Centred 1 above the avatar's position, the cube reaches from 1 below that position to 3 above
  // it.
  box->size = Vector3(4, 4, 4);
  auto* trigger = t->AddComponent<game::WorldPickupTrigger>();
  // Linked by hand in both directions: the trigger reports to the pickup, and the pickup moves the
  // trigger when it is hidden or shown.
  trigger->worldPickup = offer;
  offer->rigidbody = body;
  offer->pickupTrigger = trigger;
  offer->Drop(picker->transform().position() + Vector3(0, 1, 0), Quaternion::identity, false);
  world.Step(3);
  EXPECT_EQ(offer->enters, 1);
  offer->isHidden = true;
  world.Step(3);
  EXPECT_EQ(offer->leaves, 1);
  // The trigger is sent far off instead of being switched off, so that physics sees the overlap
  // end and reports the leave.
  EXPECT_EQ(t->transform().localPosition(), Vector3(1000, 1000, 1000));
  offer->isHidden = false;
  world.Step(3);
  EXPECT_EQ(offer->enters, 2);
  EXPECT_EQ(t->transform().localPosition(), Vector3());
}

}  // namespace
}  // namespace arenatest
