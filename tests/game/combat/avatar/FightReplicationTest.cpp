// Two clients in one loopback room: equips reach both copies, the owner alone spends and hits,
// and the other client's copy of the shooter draws the same shots without sending a hit.
#include "FightFixture.h"
#include "engine/net/LoopbackHub.h"
#include "engine/physics/Physics.h"

namespace fighttest {
namespace {

using Type = Gun::Type;

// Both clients live in one process and one world: `a` is the default client, which owns the
// avatar, and `b` holds the second copy of it.
class FightTwoClients : public FightWorld {
 protected:
  FightTwoClients() {
    hub.Attach(a);
    hub.Attach(b);
    a.Connect();
    b.Connect();
    world.Step();
    a.CreateRoom("r");
    Exchange();
    b.JoinRoom("r");
    Exchange(2);
    // A constructor cannot use the ASSERT macros, so failures here are noted and the pointers may
    // stay null. The test checks both before using them.
    EXPECT_TRUE(world.LoadScene("battleMap2"));
    Exchange(3);
    owner = NetworkedPlayer::myPlayer.get();
    if (auto* m = game::MatchManager::Instance()) m->matchStarted = true;
    if (!owner) return;
    owner->DoSpawn();
    Exchange(3);
    // The copy has the same view id as the original, so it is looked up among the views of `b`; a
    // search of the world could return either one.
    NetworkView* v = b.FindView(owner->networkView()->viewId());
    copy = v ? v->GetComponent<NetworkedPlayer>() : nullptr;
  }
  // The second client is reset while the hub and the world still exist.
  ~FightTwoClients() override { b.Reset(); }
  // Both clients send first and the step then lets the calls land, so an answer to a call needs
  // another round.
  void Exchange(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      a.SendOutgoingCommands();
      b.SendOutgoingCommands();
      world.Step();
    }
  }
  LoopbackHub hub;
  NetClient& a = net::DefaultClient();
  NetClient b;
  NetworkedPlayer* owner = nullptr;
  NetworkedPlayer* copy = nullptr;
};

TEST_F(FightTwoClients, TheCopyShowsTheShotsButOnlyTheOwnerSpendsAndHits) {
  ASSERT_NE(owner, nullptr);
  ASSERT_NE(copy, nullptr);
  const Vector3 at = owner->transform().position();
  Vector3 ahead;
  bool open = false;
  for (Vector3 d : {Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(0, 0, -1), Vector3(-1, 0, 0)}) {
    if (!open && !Physics::Raycast(at + Vector3(0, 1.2f, 0), d, 4.5f)) {
      ahead = d;
      open = true;
    }
  }
  ASSERT_TRUE(open);
  game::Joystick::quaternion = Quaternion::LookRotation(ahead);
  // Built after the rays are cast, or the bot itself would close the open side.
  game::AIPlayer* bot = Bot(at + ahead * 3);
  ASSERT_NE(bot, nullptr);
  // Sent directly because Equip() steps the world without sending the clients' outgoing calls,
  // which the other client needs.
  owner->networkView()->Rpc("EquipGunWithDescriptor", RpcTarget::All, json::Write(MakeGun(Type::SMG, 11, 90)), true);
  Exchange(3);
  ASSERT_TRUE(copy->currentGunDescriptor);
  EXPECT_EQ(copy->currentGunDescriptor->type, Type::SMG) << "the equip ran on the other computer too";
  EXPECT_FALSE(copy->fireEffect->isAuthority);
  // Taken before the shooting starts: an unchanged count afterwards proves that the copy's tracers
  // sent nothing at all.
  const long bSent = b.stats().callsSent;
  const float copyShot = copy->fireEffect->lastShootTime;
  owner->networkView()->Rpc("StartFireEffect", RpcTarget::All);
  for (int i = 0; i < 90; ++i) Exchange();
  owner->networkView()->Rpc("StopFireEffect", RpcTarget::All);
  Exchange(2);
  EXPECT_LT(owner->smgAmmo, 90);
  EXPECT_NE(copy->fireEffect->lastShootTime, copyShot) << "the copy fired its own tracers";
  EXPECT_EQ(b.stats().callsSent, bSent) << "the copy sent no hit";
  EXPECT_LT(bot->health, 1) << "the owner's shots hit";
}

}  // namespace
}  // namespace fighttest
