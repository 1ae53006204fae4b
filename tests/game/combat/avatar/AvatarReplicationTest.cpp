// Two clients in one loopback room: the local avatar's copy on the other client follows its
// spawn announcement and its state stream.
#include "AvatarFixture.h"
#include "engine/net/LoopbackHub.h"
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "game/combat/body/Body.h"
#include "game/core/net/ConnectionOverlay.h"

namespace avatartest {
namespace {

class TwoClients : public AvatarWorld {
 protected:
  TwoClients() {
    hub.Attach(a);
    hub.Attach(b);
    a.Connect();
    b.Connect();
    world.Step();
    a.CreateRoom("r");
    Exchange();
    b.JoinRoom("r");
    Exchange(2);
    EXPECT_TRUE(world.LoadScene("battleMap2"));
    Exchange(3);
    owner = NetworkedPlayer::myPlayer.get();
    // The match's own start routine and its end with one combatant left stay out of these tests.
    if (auto* m = game::MatchManager::Instance()) {
      m->startMatchJob.Kill();
      m->matchStarted = true;
    }
    if (auto* hud = game::UIManager::Instance()) Object::DestroyImmediate(&hud->gameObject());
    if (owner) copy = CopyOnB();
  }
  ~TwoClients() override { b.Reset(); }

  void Exchange(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      a.SendOutgoingCommands();
      b.SendOutgoingCommands();
      world.Step();
    }
  }
  NetworkedPlayer* CopyOnB() {
    NetworkView* v = b.FindView(owner->networkView()->viewId());
    return v ? v->GetComponent<NetworkedPlayer>() : nullptr;
  }
  // Exchanges until the copy's stream carries `p` (at most a second).
  bool StreamDelivers(const Vector3& p) {
    for (int i = 0; i < 60 && copy->syncedPosition != p; ++i) Exchange();
    return copy->syncedPosition == p;
  }

  LoopbackHub hub;
  NetClient& a = net::DefaultClient();
  NetClient b;
  NetworkedPlayer* owner = nullptr;
  NetworkedPlayer* copy = nullptr;
};

TEST_F(TwoClients, CopyIsBuiltHiddenAndLeavesTheHandleAlone) {
  ASSERT_NE(owner, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, owner);
  EXPECT_FALSE(copy->isMine());
  EXPECT_NE(copy->GetBody(), nullptr);
  EXPECT_TRUE(copy->isHidden);
  EXPECT_EQ(NetworkedPlayer::instance.get(), owner);
}

TEST_F(TwoClients, SpawnAnnouncementPlacesTheCopy) {
  ASSERT_NE(copy, nullptr);
  owner->DoSpawn();
  Exchange(3);
  EXPECT_TRUE(copy->IsAlive());
  EXPECT_EQ(copy->transform().position(), NetworkedPlayer::mySpawnPosition);
  for (auto* r : copy->gameObject().GetComponentsInChildren<Renderer>(true)) EXPECT_TRUE(r->enabled());
}

TEST_F(TwoClients, StreamRoundTripsAndItsFirstReadTeleports) {
  ASSERT_NE(copy, nullptr);
  // Not yet spawned, the copy does not follow the stream by itself: only the first read moves it.
  copy->isInitialized = false;
  const Vector3 far(150, -100, 150);
  owner->transform().SetPosition(far);
  owner->health = 0.5f;
  owner->smgAmmo = 12;
  owner->shotgunAmmo = 3;
  owner->rifleAmmo = 9;
  owner->crateId = 77;
  ASSERT_TRUE(StreamDelivers(far));
  EXPECT_TRUE(copy->isInitialized);
  EXPECT_EQ(copy->transform().position(), far);
  EXPECT_FLOAT_EQ(copy->health, 0.5f);
  EXPECT_EQ(copy->smgAmmo, 12);
  EXPECT_EQ(copy->shotgunAmmo, 3);
  EXPECT_EQ(copy->rifleAmmo, 9);
  EXPECT_EQ(copy->crateId, 77);
  EXPECT_FALSE(copy->isDead);
  // Later reads leave the position to the copy's own movement.
  const Vector3 next(140, -100, 150);
  owner->transform().SetPosition(next);
  ASSERT_TRUE(StreamDelivers(next));
  EXPECT_EQ(copy->transform().position(), far);
}

TEST_F(TwoClients, ShortOrBrokenStreamUpdatesChangeNothing) {
  ASSERT_NE(copy, nullptr);
  copy->health = 0.75f;
  copy->smgAmmo = 33;
  const Vector3 before = copy->syncedPosition;
  auto feed = [&](auto&& write) {
    NetStream out;
    write(out);
    ByteWriter bytes;
    out.Finish(bytes);
    NetStream in(bytes.bytes().data(), bytes.size(), &b);
    copy->OnNetSerializeView(in, NetMessageInfo{});
  };
  // Three of the eight values.
  feed([](NetStream& s) {
    s.SendNext(Vector3(1, 2, 3));
    s.SendNext(Quaternion::identity);
    s.SendNext(0.1f);
  });
  // All eight, with a position that is not a number.
  feed([](NetStream& s) {
    s.SendNext(Vector3(std::nanf(""), 0, 0));
    s.SendNext(Quaternion::identity);
    s.SendNext(0.1f);
    s.SendNext(true);
    s.SendNext(1);
    s.SendNext(1);
    s.SendNext(1);
    s.SendNext(1);
  });
  EXPECT_EQ(copy->syncedPosition, before);
  EXPECT_FLOAT_EQ(copy->health, 0.75f);
  EXPECT_EQ(copy->smgAmmo, 33);
  EXPECT_FALSE(copy->isDead);
}

struct Offset {
  float distance;
  bool jumps;
};

TEST_F(TwoClients, FarCopiesJumpAndNearOnesGlide) {
  ASSERT_NE(copy, nullptr);
  owner->DoSpawn();
  Exchange(3);
  ASSERT_TRUE(copy->IsAlive());
  for (Offset o : {Offset{20.01f, true}, Offset{19.9f, false}}) {
    SCOPED_TRACE(o.distance);
    const Vector3 start = owner->transform().position();
    ASSERT_TRUE(StreamDelivers(start));
    for (int i = 0; i < 120; ++i) Exchange();  // the copy settles where the owner stands
    ASSERT_LT(Vector3::Distance(copy->transform().position(), start), 1e-3f);
    // The owner moves toward the map's middle along the flat ground.
    const Vector3 to = start + Vector3(start.x > 0 ? -o.distance : o.distance, 0, 0);
    owner->transform().SetPosition(to);
    owner->lastPos = to;
    ASSERT_TRUE(StreamDelivers(to));
    float left = Vector3::Distance(copy->transform().position(), to);
    if (o.jumps) {
      EXPECT_LT(left, 1e-4f);
    } else {
      EXPECT_GT(left, 1.0f);
      EXPECT_LT(left, o.distance);
    }
  }
}

TEST_F(TwoClients, SpawnAnnouncementWaitsForTheCopysBody) {
  ASSERT_NE(copy, nullptr);
  Ref<game::Body> body = copy->body;
  copy->body.Reset();
  owner->DoSpawn();
  Exchange(3);
  EXPECT_FALSE(copy->hasSpawned);
  world.StepSeconds(2);
  EXPECT_FALSE(copy->hasSpawned);
  copy->body = body;
  Exchange(2);
  EXPECT_TRUE(copy->hasSpawned);
  EXPECT_EQ(copy->transform().position(), NetworkedPlayer::mySpawnPosition);
}

TEST_F(TwoClients, SpawnAnnouncementIsDroppedWithoutABodyAfterFiveSeconds) {
  ASSERT_NE(copy, nullptr);
  Ref<game::Body> body = copy->body;
  copy->body.Reset();
  owner->DoSpawn();
  Exchange(3);
  world.StepSeconds(5.2);
  copy->body = body;
  Exchange(5);
  EXPECT_FALSE(copy->hasSpawned);
}

TEST_F(TwoClients, CopyOfADepartedOwnerLeavesNothingShown) {
  ASSERT_NE(copy, nullptr);
  owner->DoSpawn();
  Exchange(3);
  ASSERT_TRUE(copy->IsAlive());
  Ref<NetworkedPlayer> held(copy);
  hub.Detach(a);
  Exchange(2);
  world.StepSeconds(3.1);
  // The room takes a departed owner's objects with it; a copy that stayed would be hidden.
  if (held) {
    EXPECT_TRUE(held->isHidden);
  }
  for (auto& p : game::MatchManager::Instance()->networkedPlayers()) {
    if (p) {
      EXPECT_NE(p.get(), held.get());
    }
  }
}

TEST_F(TwoClients, LateJoinerSeesLiveAvatarsSpawnedAndDeadOnesHidden) {
  ASSERT_NE(owner, nullptr);
  owner->DoSpawn();
  Exchange(3);
  NetClient c;
  hub.Attach(c);
  c.Connect();
  Exchange(2);
  c.JoinRoom("r");
  Exchange(6);
  NetworkView* v = c.FindView(owner->networkView()->viewId());
  ASSERT_NE(v, nullptr);
  auto* late = v->GetComponent<NetworkedPlayer>();
  ASSERT_NE(late, nullptr);
  EXPECT_NE(late->GetBody(), nullptr);
  EXPECT_TRUE(late->IsAlive());
  EXPECT_EQ(late->transform().position(), owner->transform().position());
  // After a death, a newcomer builds the avatar and leaves it hidden and idle.
  owner->networkView()->Rpc("Die", RpcTarget::All, Vector3(), 0.0f);
  Exchange(3);
  NetClient d;
  hub.Attach(d);
  d.Connect();
  Exchange(2);
  d.JoinRoom("r");
  Exchange(6);
  NetworkView* w = d.FindView(owner->networkView()->viewId());
  ASSERT_NE(w, nullptr);
  auto* later = w->GetComponent<NetworkedPlayer>();
  ASSERT_NE(later, nullptr);
  EXPECT_FALSE(later->hasSpawned);
  EXPECT_TRUE(later->isHidden);
  d.Reset();
  c.Reset();
}

TEST_F(TwoClients, NeverSpawnedPlayerClosesTheRoomWithCode26) {
  ASSERT_NE(owner, nullptr);
  GameObject* overlay = GameObject::Create("ConnectionOverlay");
  GameObject* prompt = GameObject::Create("JoinFailPrompt");
  prompt->SetActive(false);
  auto* text = GameObject::Create("Message")->AddComponent<Text>();
  auto* o = overlay->AddComponent<game::ConnectionOverlay>();
  o->joinFailPrompt = prompt;
  o->joinFailText = text;
  // Online the matchmaking wait is 20 s; the default rating adds 10 s.
  world.StepSeconds(29.6);
  ASSERT_TRUE(a.room());
  EXPECT_TRUE(a.room()->isOpen);
  EXPECT_FALSE(prompt->activeSelf());
  world.StepSeconds(0.6);
  EXPECT_FALSE(a.room()->isOpen);
  EXPECT_TRUE(prompt->activeSelf());
  EXPECT_NE(text->text.find("26"), std::string::npos) << text->text;
  EXPECT_FALSE(game::MatchManager::Instance()->GameHasEnded());
  world.StepSeconds(1.1);
  EXPECT_TRUE(game::MatchManager::Instance()->GameHasEnded());
}

}  // namespace
}  // namespace avatartest
