// Network objects between clients: copies on every member, buffered calls replayed to late
// joiners, state streams, targets, and messages the receiver can't use.
#include "NetTestKit.h"

namespace nettest {
namespace {

using SharedObjects = HubRoom;
using Strings = std::vector<std::string>;

TEST_F(SharedObjects, EveryMemberGetsACopyWithTheSameIdAndOwner) {
  Join(b);
  // The probe is made by a, the fixture's default client, which created the room and so is actor
  // 1. The tests below rely on the ids this gives: 100001 for actor 1's first object, 200001 for
  // actor 2's.
  GameObject* g = a.Instantiate("Test/Probe", Vector3(4, 0, 2), Quaternion::identity);
  const int id = g->GetComponent<NetworkView>()->viewId();
  Exchange();
  Probe* copy = CopyOn<Probe>(b, id);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(&copy->gameObject(), g);
  EXPECT_EQ(copy->networkView()->client(), &b);
  EXPECT_EQ(copy->networkView()->ownerActor(), 1);
  EXPECT_EQ(copy->networkView()->owner().name(), "A");
  EXPECT_FALSE(copy->awakeIsMine);
  // Probe fills both awake fields in Awake, so the copy must have its id and owner before Awake
  // runs. This check also proves that Awake ran at all, since awakeViewId starts at -1 while
  // awakeIsMine starts at false.
  EXPECT_EQ(copy->awakeViewId, id);
  EXPECT_EQ(copy->transform().position(), Vector3(4, 0, 2));
  // All clients share one process, so a copy has to find the client it belongs to and not simply
  // the default one, which is a.
  EXPECT_EQ(&copy->netClient(), &b);
}

TEST_F(SharedObjects, ALateJoinerGetsTheObjectAndItsBufferedCallsInOrder) {
  GameObject* g = a.Instantiate("Test/Probe", Vector3(), Quaternion::identity);
  NetworkView* v = g->GetComponent<NetworkView>();
  const int id = v->viewId();
  v->Rpc("Note", RpcTarget::AllBuffered, "setup");
  v->Rpc("Note", RpcTarget::All, "plain");
  v->Rpc("Note", RpcTarget::OthersBuffered, "for others");
  Exchange();
  EXPECT_EQ(hub.cachedCount("r"), 3u);  // the object and two calls
  Join(b);
  Probe* copy = CopyOn<Probe>(b, id);
  ASSERT_NE(copy, nullptr);
  // "plain" went to All, which isn't kept, so b, who joined later, misses it. The sender's own
  // list below lacks "for others", as OthersBuffered skips whoever sends it.
  EXPECT_EQ(copy->notes, (Strings{"setup", "for others"}));
  EXPECT_EQ(g->GetComponent<Probe>()->notes, (Strings{"setup", "plain"}));
  // Once destroyed, nothing of it reaches the next joiner.
  a.Destroy(g);
  Exchange();
  EXPECT_EQ(b.FindView(id), nullptr);
  // Destroying the object takes its two kept calls with it: the count falls from 3 to 0, not to 2.
  EXPECT_EQ(hub.cachedCount("r"), 0u);
  Join(c);
  EXPECT_EQ(c.FindView(id), nullptr);
}

// Messages are delivered only at dispatch: a joiner that pauses at once (as a level load does)
// finds them all waiting afterwards.
TEST_F(SharedObjects, APausedJoinerRunsWhatTheRoomKeptAfterItResumes) {
  struct PauseOnJoin : NetListener {
    // Pausing from inside OnJoinedRoom is the earliest moment a game can do it, before the room's
    // kept messages are dispatched.
    NetClient* c = nullptr;
    void OnJoinedRoom() override { c->SetMessageQueueRunning(false); }
  } pauser;
  pauser.c = &b;
  b.AddListener(&pauser);
  GameObject* g = a.Instantiate("Test/Probe", Vector3(), Quaternion::identity);
  g->GetComponent<NetworkView>()->Rpc("Note", RpcTarget::AllBuffered, "setup");
  Exchange();
  Join(b);
  // Three more frames show that the pause holds over time and that waiting messages aren't
  // dropped.
  Exchange(3);
  EXPECT_TRUE(b.inRoom());
  EXPECT_EQ(b.FindView(100001), nullptr);
  b.SetMessageQueueRunning(true);
  // A bare step without a flush is enough: the messages already wait at b, and the object must be
  // made before its call runs.
  world.Step();
  ASSERT_NE(CopyOn<Probe>(b, 100001), nullptr);
  EXPECT_EQ(CopyOn<Probe>(b, 100001)->notes, Strings{"setup"});
  // The listener is local to this test while b belongs to the fixture, so b must let go of it
  // before the body ends.
  b.RemoveListener(&pauser);
}

TEST_F(SharedObjects, TheOwnersStreamReachesTheCopiesAtTheSerializationRate) {
  GameObject* g = a.Instantiate("Test/Probe", Vector3(), Quaternion::identity);
  Probe* owner = g->GetComponent<Probe>();
  world.Step(12);
  EXPECT_EQ(a.stats().streamsSent, 0);  // nobody to send to
  Join(b);
  // The state changes only after b has joined, so the copy can't have got these values with its
  // creation.
  g->transform().SetPosition(Vector3(5, 1, -2));
  owner->health = 0.25f;
  owner->dead = true;
  owner->ammo = 30;
  Probe* copy = CopyOn<Probe>(b, owner->networkView()->viewId());
  ASSERT_NE(copy, nullptr);
  // Ten writes a second is one every 6 frames, so 7 frames cover at least one.
  world.Step(7);  // 10 writes a second at 60 frames a second, sent at 20 a second
  EXPECT_GE(copy->streamReads, 1);
  // Probe puts the streamed position in synced and leaves its transform alone, so this value can
  // only come from the stream.
  EXPECT_EQ(copy->synced, Vector3(5, 1, -2));
  EXPECT_EQ(copy->health, 0.25f);
  EXPECT_TRUE(copy->dead);
  EXPECT_EQ(copy->ammo, 30);
  EXPECT_EQ(owner->streamReads, 0);
  const int reads = copy->streamReads;
  world.Step(60);
  // 60 frames are one second, so 10 writes; the margin of one either way allows for where the
  // window starts and ends.
  EXPECT_GE(copy->streamReads, reads + 9);
  EXPECT_LE(copy->streamReads, reads + 11);
  EXPECT_TRUE(b.lastError().empty()) << b.lastError();
}

TEST_F(SharedObjects, CallsReachTheMasterClientOrOnePlayer) {
  Join(b);
  Join(c);
  GameObject* g = a.InstantiateRoomObject("Test/Probe", Vector3(), Quaternion::identity);
  const int id = g->GetComponent<NetworkView>()->viewId();
  Exchange();
  // The call goes out through c's own copy; the view id picks the matching object at the receiver,
  // here a.
  c.FindView(id)->Rpc("Note", RpcTarget::MasterClient, "to master");
  Exchange();
  EXPECT_EQ(g->GetComponent<Probe>()->notes, Strings{"to master"});
  EXPECT_TRUE(CopyOn<Probe>(b, id)->notes.empty());
  EXPECT_TRUE(CopyOn<Probe>(c, id)->notes.empty());
  // With a player in place of an RpcTarget, only that player runs the call. Player 2 is b, and the
  // argument is c's own handle, actor 3.
  c.FindView(id)->Rpc("Who", c.FindPlayer(2), c.localPlayer());
  Exchange();
  NetPlayer got = CopyOn<Probe>(b, id)->lastPlayer;
  EXPECT_EQ(got.actorNumber(), 3);
  EXPECT_EQ(got.name(), "C");
  EXPECT_FALSE(got.isLocal());  // b's own handle of player 3
  // c sent the call but wasn't its target, so its lastPlayer is still the empty handle, which
  // tests as false.
  EXPECT_FALSE(CopyOn<Probe>(c, id)->lastPlayer);
}

TEST_F(SharedObjects, ACallForAViewTheReceiverLacksIsIgnored) {
  Join(b);
  NetworkView* only;
  {
    // The scope ties the new view to b; the default client here is a.
    NetClient::Scope onB(b);
    only = GameObject::Create("OnlyOnB")->AddComponent<NetworkView>();
  }
  ASSERT_TRUE(only->SetViewId(50));
  EXPECT_EQ(a.FindView(50), nullptr);
  only->Rpc("Note", RpcTarget::Others, "lost");
  Exchange();
  // A call for an unknown view is only counted and leaves lastError empty, unlike a call with
  // wrong arguments, which is counted as rejected and reported.
  EXPECT_EQ(a.stats().callsIgnored, 1);
  EXPECT_TRUE(a.lastError().empty());
}

TEST_F(SharedObjects, AReceiverRejectsArgumentsOfTheWrongTypes) {
  Join(b);
  GameObject* g = a.Instantiate("Test/Probe", Vector3(), Quaternion::identity);
  // Hit takes a float first, but the literal 1.0 is a double. Types must match exactly, so the
  // whole call is dropped and hits stays 0; 1.0f would pass.
  g->GetComponent<NetworkView>()->Rpc("Hit", RpcTarget::Others, 1.0, Vector3(), 3, false);
  Exchange();
  EXPECT_EQ(CopyOn<Probe>(b, 100001)->hits, 0);
  EXPECT_EQ(b.stats().callsRejected, 1);
  EXPECT_NE(b.lastError().find("value 1 is double, expected float"), std::string::npos) << b.lastError();
}

TEST_F(SharedObjects, OnlyTheOwnerOrTheMasterMayDestroyAndTheDestroyReachesEveryCopy) {
  Join(b);
  Join(c);
  GameObject* g = b.Instantiate("Test/Probe", Vector3(), Quaternion::identity);
  const int id = g->GetComponent<NetworkView>()->viewId();
  EXPECT_EQ(id, 200001);
  Exchange();
  // c is neither the owner (actor 2) nor the master (actor 1), so the request is refused and the
  // object stays for the next line to destroy.
  EXPECT_FALSE(c.Destroy(c.FindView(id)));
  EXPECT_TRUE(a.Destroy(a.FindView(id)));  // the master client
  Exchange();
  EXPECT_EQ(b.FindView(id), nullptr);
  EXPECT_EQ(c.FindView(id), nullptr);
}

}  // namespace
}  // namespace nettest
