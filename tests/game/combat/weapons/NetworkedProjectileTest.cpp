// The networked projectile between two clients of one room: the owner's delay, a late copy
// starting ahead along its path, contacts and the self-removal.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/net/LoopbackHub.h"
#include "engine/net/Net.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/weapons/NetworkedProjectile.h"
#include "tests/game/combat/CombatantFixture.h"

namespace {

using namespace engine;
using game::NetworkedProjectile;

// Runs two network clients in one process and one scene, joined by a loopback hub, and follows a
// projectile on both. The constructor brings them into the same room, Exchange carries messages
// between them, and Pair creates a projectile on client a and finds its copy on b by view id.
// Tests that need an exact lateness call FireRPC on one copy with a made-up send time, while Fire
// is used to see the message really travel. Contacts and removals are then read after further
// exchanges or steps.
class Projectile : public ::testing::Test {
 protected:
  Projectile() {
    Debug::quiet = true;
    Physics::ResetSettings();
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    // Client a is the process-wide default client, so it may still hold state from an earlier test
    // and is reset here and again in the destructor.
    a.Reset();
    NetClient* both[] = {&a, &b};
    for (NetClient* c : both) {
      hub.Attach(*c);
      c->Connect();
    }
    // The order counts: both clients connect, a step lets that complete, a creates the room,
    // another step follows, and only then can b join it.
    world.Step();
    a.CreateRoom("r");
    world.Step();
    b.JoinRoom("r");
    Exchange();
  }
  // Undoes the settings that outlive the fixture: the default client, the asset directory, the
  // physics settings and the quiet flag.
  ~Projectile() override {
    a.Reset();
    Paths::SetAssetDir({});
    Physics::ResetSettings();
    Debug::quiet = false;
  }
  // Each round sends from both clients before stepping, so what either has queued goes out before
  // the frame runs.
  void Exchange(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      a.SendOutgoingCommands();
      b.SendOutgoingCommands();
      world.Step();
    }
  }
  // The owner's projectile and the other client's copy of it.
  std::pair<NetworkedProjectile*, NetworkedProjectile*> Pair() {
    NetworkedProjectile* mine = nullptr;
    {
      // The scope makes a the current client while the projectile is created, which makes a its
      // owner. It ends before messages are exchanged.
      NetClient::Scope scope(a);
      mine = NetworkedProjectile::Create();
    }
    if (!mine) return {};
    Exchange();
    // The copy exists only once the exchange has delivered the creation. If b has no such view the
    // second pointer is null, which the tests assert against.
    NetworkView* v = b.FindView(mine->networkView()->viewId());
    return {mine, v ? v->GetComponent<NetworkedProjectile>() : nullptr};
  }

  // Members are destroyed in reverse order, so b goes before the hub it is attached to, and the
  // world goes last.
  engine::testing::TestWorld world{1};
  LoopbackHub hub;
  NetClient& a = net::DefaultClient();
  NetClient b;
};

TEST_F(Projectile, OwnerWaitsTheDelayAsSentAndOnlyItsCopyCanTouch) {
  auto [mine, copy] = Pair();
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(mine->transform().position(), Vector3(0, -2, 0));
  EXPECT_TRUE(mine->sphereCollider->enabled());
  EXPECT_FALSE(copy->sphereCollider->enabled());
  // The send time is five seconds old, yet the owner must still wait the full 0.2 s. It is unmoved
  // at 0.1 s and flying by 0.25 s; counting the age would have launched it at once.
  mine->FireRPC(Vector3(1, 0, 0), Quaternion::identity, 0.2, a.time() - 5);
  world.StepSeconds(0.1);
  EXPECT_EQ(mine->transform().position(), Vector3(0, -2, 0));
  world.StepSeconds(0.15);
  EXPECT_GT(mine->transform().position().z, 0.0f);
  EXPECT_NEAR(mine->rb->velocity().z, 3, 1e-4);
}

TEST_F(Projectile, ALateCopyStartsAheadByTheTimeItMissed) {
  auto [mine, copy] = Pair();
  ASSERT_NE(copy, nullptr);
  const Quaternion east = Quaternion::Euler(0, 90, 0);
  // Fired to start 0.2 s after the send; the message arrives 0.3 s after it was sent.
  copy->FireRPC(Vector3(0, 1, 0), east, 0.2, b.time() - 0.3);
  // The copy is 0.3 - 0.2 = 0.1 s late, and at a speed of 3 that puts it 0.3 ahead. The yaw of 90
  // degrees turns forward from +z to +x, so the lead shows up in x.
  EXPECT_NEAR((copy->transform().position() - Vector3(0.3f, 1, 0)).magnitude(), 0, 0.01f);
  EXPECT_NEAR((copy->rb->velocity() - Vector3(3, 0, 0)).magnitude(), 0, 1e-3);
  (void)mine;
}

TEST_F(Projectile, ALessLateCopyWaitsWhatIsLeftOfTheDelay) {
  auto [mine, copy] = Pair();
  ASSERT_NE(copy, nullptr);
  // Of the 0.5 s delay 0.3 has already passed, leaving 0.2. The copy is still parked at 0.15 s and
  // has moved by 0.25 s.
  copy->FireRPC(Vector3(0, 1, 0), Quaternion::identity, 0.5, b.time() - 0.3);
  world.StepSeconds(0.15);
  EXPECT_EQ(copy->transform().position(), Vector3(0, -2, 0));
  world.StepSeconds(0.1);
  EXPECT_NE(copy->transform().position(), Vector3(0, -2, 0));
  (void)mine;
}

TEST_F(Projectile, FireGoesToEveryCopy) {
  auto [mine, copy] = Pair();
  ASSERT_NE(copy, nullptr);
  mine->Fire(Vector3(0, 1, 0), Quaternion::identity, 0);
  Exchange(3);
  EXPECT_GT(mine->transform().position().z, 0.0f);
  EXPECT_GT(copy->transform().position().z, 0.0f);
}

TEST_F(Projectile, TheOwnersContactWithTheMapRemovesItEverywhere) {
  auto [mine, copy] = Pair();
  ASSERT_NE(copy, nullptr);
  Ref<GameObject> m = &mine->gameObject();
  Ref<GameObject> c = &copy->gameObject();
  GameObject* wall = GameObject::Create("Wall");
  wall->transform().SetPosition(Vector3(0, 1, 1.5f));
  wall->AddComponent<BoxCollider>()->size = Vector3(4, 4, 0.2f);
  mine->FireRPC(Vector3(0, 1, 0), Quaternion::identity, 0, a.time());
  // The copy's collider is disabled, so it cannot meet the wall itself; its removal has to come
  // from the owner's contact.
  Exchange(60);
  EXPECT_FALSE(m);
  EXPECT_FALSE(c);
}

TEST_F(Projectile, TouchingAnotherComputersAvatarReportsItAndFliesOn) {
  std::vector<combatants::Hit> hits;
  combatants::HitLog::sink = &hits;
  Templates::Register("Tests/BareAvatar", [](GameObject& g) {
    g.SetLayer(LayerMask::NameToLayer("Players"));
    g.AddComponent<NetworkView>();
    g.AddComponent<game::NetworkedPlayer>()->SetEnabled(false);
    auto* capsule = g.AddComponent<CapsuleCollider>();
    capsule->center = Vector3(0, 0.9f, 0);
    capsule->height = 1.8f;
    capsule->radius = 0.4f;
    auto* rb = g.AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    g.AddComponent<combatants::HitLog>();
  });
  GameObject* theirs = nullptr;
  {
    // Created under b, the avatar belongs to the other client from the point of view of a, which
    // fires the projectile.
    NetClient::Scope scope(b);
    theirs = b.Instantiate("Tests/BareAvatar", Vector3(0, 0, 2), Quaternion::identity);
  }
  ASSERT_NE(theirs, nullptr);
  auto [mine, copy] = Pair();
  ASSERT_NE(mine, nullptr);
  // The exchange inside Pair also delivered the avatar, so a has its own copy of it by now.
  NetworkView* seen = a.FindView(theirs->GetComponent<NetworkView>()->viewId());
  ASSERT_NE(seen, nullptr);
  Ref<GameObject> m = &mine->gameObject();
  mine->FireRPC(Vector3(0, 1, 0), Quaternion::identity, 0, a.time());
  Exchange(60);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].shooterId, mine->networkView()->viewId());
  EXPECT_EQ(hits[0].damage, 0.0f);
  EXPECT_TRUE(m);  // it flies on through the avatar
  // Ignoring this pair of colliders is what lets the projectile pass through without touching the
  // same avatar again, in keeping with the single hit.
  EXPECT_TRUE(Physics::GetIgnoreCollision(mine->sphereCollider.get(), seen->GetComponent<CapsuleCollider>()));
  combatants::HitLog::sink = nullptr;
}

TEST_F(Projectile, EveryCopyRemovesItselfAfterThreeSeconds) {
  auto [mine, copy] = Pair();
  ASSERT_NE(copy, nullptr);
  Ref<GameObject> m = &mine->gameObject();
  Ref<GameObject> c = &copy->gameObject();
  // Nothing is fired here: the lifetime runs from creation. The checks at 2.8 s and 3.2 s bracket
  // the three seconds.
  world.StepSeconds(2.8);
  EXPECT_TRUE(m);
  world.StepSeconds(0.4);
  EXPECT_FALSE(m);
  EXPECT_FALSE(c);
}

}  // namespace
