// Two clients in a loopback room: a newcomer learns every crate's items in list order and sees
// each pickup where the master client's stream puts it.
#include "../ArenaFixture.h"
#include "engine/net/LoopbackHub.h"
#include "engine/physics/Rigidbody.h"
#include "game/match/loot/CratePickup.h"
#include "game/match/loot/GunPickup.h"
#include "game/match/loot/HealthPickup.h"

namespace arenatest {
namespace {

// Runs two network clients over a loopback hub and compares what the second one builds with what
// the first one holds. The constructor connects both but puts only `a` in the room, so each test
// can build up state on `a` before `b` joins and catches up. Exchange moves traffic and time
// forward together, and CopyOnB then finds the object on `b` that has the same view id. `a` is the
// process-wide default client, so the destructor must reset it along with the static avatars.
class LateJoiner : public ::testing::Test {
 protected:
  LateJoiner() : world(5) {
    Debug::quiet = true;
    game::NetworkedPlayer::myPlayer.Reset();
    game::NetworkedPlayer::instance.Reset();
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    hub.Attach(a);
    hub.Attach(b);
    a.Connect();
    b.Connect();
    world.Step();
    a.CreateRoom("r");
    Exchange(2);
  }
  ~LateJoiner() override {
    b.Reset();
    a.Reset();
    game::NetworkedPlayer::myPlayer.Reset();
    game::NetworkedPlayer::instance.Reset();
    Paths::SetAssetDir({});
    Debug::quiet = false;
  }
  // Both clients send before the world steps, so a reply queued during the step goes out only in
  // the next pass; callers ask for several passes where an answer is needed.
  void Exchange(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      a.SendOutgoingCommands();
      b.SendOutgoingCommands();
      world.Step();
    }
  }
  // Null when `b` has no view with that id or the view lacks a T, so callers assert on the result
  // first.
  template <class T>
  T* CopyOnB(const game::WorldPickup* p) {
    NetworkView* v = b.FindView(p->ViewId());
    return v ? v->GetComponent<T>() : nullptr;
  }

  engine::testing::TestWorld world;
  ScopedRecordingServices services;
  LoopbackHub hub;
  NetClient& a = net::DefaultClient();
  NetClient b;
};

TEST_F(LateJoiner, LearnsTheCratesItemsInOrderAndThePickupsStreamedPoses) {
  game::CratePickup* crate = nullptr;
  game::WorldPickup* first = nullptr;
  game::WorldPickup* second = nullptr;
  {
    NetClient::Scope scope(a);
    crate = game::CratePickup::Create();
    first = game::HealthPickup::Create();
    second = game::GunPickup::CreateFromDescriptor(game::Gun::DefaultDescriptor());
  }
  ASSERT_TRUE(crate && first && second);
  first->Drop({3, 1, 4}, Quaternion::identity, false);
  second->Drop({5, 1, 6}, Quaternion::identity, false);
  Exchange(2);
  first->isHidden = second->isHidden = true;
  // The later pickup is added first, so a copy filled in order of creation would fail the checks
  // on `b`.
  crate->networkView()->Rpc("AddPickup", RpcTarget::All, static_cast<std::int32_t>(second->ViewId()));
  crate->networkView()->Rpc("AddPickup", RpcTarget::All, static_cast<std::int32_t>(first->ViewId()));
  Exchange(2);
  ASSERT_EQ(crate->contents.size(), 2u);

  b.JoinRoom("r");
  Exchange(8);
  auto* crateB = CopyOnB<game::CratePickup>(crate);
  auto* firstB = CopyOnB<game::HealthPickup>(first);
  auto* secondB = CopyOnB<game::GunPickup>(second);
  ASSERT_TRUE(crateB && firstB && secondB);
  ASSERT_EQ(crateB->contents.size(), 2u);
  EXPECT_EQ(crateB->contents[0].get(), secondB);
  EXPECT_EQ(crateB->contents[1].get(), firstB);
  EXPECT_EQ(secondB->crateId, crateB->ViewId());
  EXPECT_TRUE(firstB->IsSetUp());
  ASSERT_TRUE(secondB->IsSetUp());
  ASSERT_TRUE(secondB->gunDescriptor);
  EXPECT_EQ(secondB->gunDescriptor->worldCounterpartId, secondB->ViewId());
  EXPECT_TRUE(secondB->syncInitialized);
  EXPECT_TRUE(secondB->IsHidden());
  EXPECT_EQ(secondB->syncedPosition, second->transform().position());
  EXPECT_TRUE(crateB->IsHidden());
}

// The client that does not simulate a pickup pulls its copy toward the streamed pose and leaves
// a fallen copy to the master client's rescue.
TEST_F(LateJoiner, AFallenCopyFollowsTheStreamAndOnlyTheMasterClientRescues) {
  game::WorldPickup* p = nullptr;
  {
    NetClient::Scope scope(a);
    p = game::HealthPickup::Create();
  }
  ASSERT_TRUE(p);
  p->Drop({3, 1, 4}, Quaternion::identity, false);
  b.JoinRoom("r");
  Exchange(8);
  auto* copy = CopyOnB<game::HealthPickup>(p);
  ASSERT_TRUE(copy);
  ASSERT_FALSE(copy->Simulates());
  const Vector3 streamed = copy->syncedPosition;
  ASSERT_GT(streamed.y, game::WorldPickup::fallHeight);

  // One step must lift the copy off -150 without reaching the streamed height: a gradual pull, not
  // a jump, and no rescue counted.
  copy->transform().SetPosition({3, -150, 4});
  world.Step();
  const float y = copy->transform().position().y;
  EXPECT_GT(y, -150);
  EXPECT_LT(y, streamed.y);
  EXPECT_EQ(copy->verticalResets, 0);
  EXPECT_FALSE(copy->IsHidden());

  // The same fall on the master client's own object is rescued within one step, back to about the
  // y of 1 it was dropped at. The rigidbody is moved too, so that body and transform agree on the
  // fall.
  p->transform().SetPosition({3, -150, 4});
  if (Rigidbody* rb = p->rigidbody.get()) rb->SetPosition({3, -150, 4});
  world.Step();
  EXPECT_EQ(p->verticalResets, 1);
  EXPECT_NEAR(p->transform().position().y, 1, 0.05f);
}

}  // namespace
}  // namespace arenatest
