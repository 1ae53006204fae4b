// The client with no service and in offline mode: connecting fails clearly, the offline room
// answers inside each call, and the network clock wraps.
#include "NetTestKit.h"

namespace nettest {
namespace {

using NoService = NetFixture;

// The return value, the state and the cause are set inside Connect. Only the listener's event
// waits for the next world.Step.
TEST_F(NoService, ConnectFailsWithACauseAndReportsAtTheNextDispatch) {
  Recorder r;
  client.AddListener(&r);
  EXPECT_FALSE(client.Connect());
  EXPECT_EQ(client.state(), NetState::Disconnected);
  EXPECT_EQ(client.disconnectCause(), DisconnectCause::NoService);
  EXPECT_TRUE(r.events.empty());  // not inside the call: a handler that reconnects must not recurse
  world.Step();
  EXPECT_EQ(r.events, std::vector<std::string>{"failed:NoService"});
  EXPECT_FALSE(client.connected());
  EXPECT_FALSE(client.CreateRoom("x"));
  // The recorder lives on this test's stack while the client belongs to the fixture, so it has to
  // be removed before the test returns.
  client.RemoveListener(&r);
}

// There is no world.Step in this test, so all three events must have been sent from inside the
// calls themselves.
TEST_F(NoService, OfflineModeConnectsToTheDeviceAndDisconnectEndsIt) {
  Recorder r;
  client.AddListener(&r);
  client.SetOfflineMode(true);
  EXPECT_TRUE(client.connectedAndReady());
  EXPECT_TRUE(client.isMasterClient());
  // Connect is refused while offline mode is on, and it adds no event to the list checked below.
  EXPECT_FALSE(client.Connect());
  EXPECT_TRUE(client.JoinLobby());
  // Disconnect also switches offline mode off, so a later room would need SetOfflineMode(true)
  // again.
  client.Disconnect();
  EXPECT_FALSE(client.offlineMode());
  EXPECT_EQ(client.state(), NetState::Disconnected);
  EXPECT_EQ(r.events, (std::vector<std::string>{"master", "lobby", "disconnected"}));
  client.RemoveListener(&r);
}

TEST_F(NoService, AnOfflineRoomIsCreatedAndJoinedInsideTheCall) {
  Recorder r;
  client.AddListener(&r);
  client.SetPlayerName("Pat");
  client.SetOfflineMode(true);
  // Drops the "master" event that SetOfflineMode sent, so that the list below holds only what
  // CreateRoom causes.
  r.Clear();
  RoomOptions o;
  o.maxPlayers = 14;
  o.customRoomProperties.Set("map", 1);
  o.customRoomProperties.Set("creator", "Pat");
  o.customRoomPropertiesForLobby = {"creator"};
  // An empty name is accepted. The call stops the test on failure because room() is read through
  // right after it.
  ASSERT_TRUE(client.CreateRoom("", o));
  EXPECT_EQ(r.events, (std::vector<std::string>{"created", "joined"}));
  ASSERT_TRUE(client.inRoom());
  EXPECT_EQ(client.room()->maxPlayers, 14);
  EXPECT_EQ(*client.room()->customProperties.Get<std::int32_t>("map"), 1);
  EXPECT_EQ(client.room()->playerCount, 1);
  NetPlayer me = client.localPlayer();
  EXPECT_EQ(me.actorNumber(), 1);
  EXPECT_EQ(me.name(), "Pat");
  EXPECT_TRUE(me.isMasterClient());
  EXPECT_EQ(client.masterClient(), me);
  EXPECT_EQ(client.playerList().size(), 1u);
  EXPECT_TRUE(client.otherPlayers().empty());
  // Naming the player who is already master counts as success.
  EXPECT_TRUE(client.SetMasterClient(me));
  EXPECT_EQ(client.GetPing(), 0);
  client.RemoveListener(&r);
}

// Offline there is no other room: joins fail with the service's codes, inside the call.
TEST_F(NoService, OfflineJoinsFailWithTheirCodes) {
  Recorder r;
  client.AddListener(&r);
  client.SetOfflineMode(true);
  r.Clear();
  // True only says that the request was taken. That the join failed is told by the event, so
  // callers can't go by the return value alone.
  EXPECT_TRUE(client.JoinRoom("somewhere"));
  EXPECT_TRUE(client.JoinRandomRoom());
  EXPECT_EQ(r.events, (std::vector<std::string>{"joinfailed:32758", "randomfailed:32760"}));
  ASSERT_TRUE(client.CreateRoom("mine"));
  // A second room is refused while in one, and the first stays as it was.
  EXPECT_FALSE(client.CreateRoom("again"));
  EXPECT_EQ(client.room()->name, "mine");
  EXPECT_TRUE(client.LeaveRoom());
  EXPECT_FALSE(client.inRoom());
  EXPECT_EQ(r.Has("left"), true);
  // The local player can still be asked after leaving, but no longer counts as being in a room.
  EXPECT_FALSE(client.localPlayer().inRoom());
  client.RemoveListener(&r);
}

TEST_F(NoService, RoomPropertyChangesApplyAtOnceOffline) {
  Recorder r;
  client.SetOfflineMode(true);
  client.CreateRoom("p", RoomOptions{.customRoomProperties = {{"map", 0}}});
  // Added only after the room exists, so "created" and "joined" don't show up among the events.
  client.AddListener(&r);
  // Both properties go out in one change and give one "props" event. The new set is merged in: map
  // goes from 0 to 2 and mode is added.
  client.SetRoomProperties({{"map", 2}, {"mode", std::string("duo")}});
  EXPECT_EQ(r.events, std::vector<std::string>{"props"});
  EXPECT_EQ(*client.room()->customProperties.Get<std::int32_t>("map"), 2);
  EXPECT_EQ(*client.room()->customProperties.Get<std::string>("mode"), "duo");
  client.SetRoomOpen(false);
  EXPECT_FALSE(client.room()->isOpen);
  client.RemoveListener(&r);
}

// NetBehaviours hear their client without registering; an inactive one hears nothing.
TEST_F(NoService, ActiveNetBehavioursHearTheirClient) {
  struct Hearing : NetBehaviour {
    std::vector<std::string>* heard = nullptr;
    void OnJoinedRoom() override { heard->push_back(name()); }
  };
  std::vector<std::string> heard;
  GameObject* on = GameObject::Create("on");
  GameObject* off = GameObject::Create("off");
  on->AddComponent<Hearing>()->heard = &heard;
  off->AddComponent<Hearing>()->heard = &heard;
  // Switched off before the room is made, so its silence comes from being inactive and not from a
  // missing client.
  off->SetActive(false);
  NetClient other;
  GameObject* elsewhere = GameObject::Create("elsewhere");
  auto* h = elsewhere->AddComponent<Hearing>();
  h->heard = &heard;
  // Active like the first, but tied to another client, so it must not hear this client's room.
  h->SetNetClient(&other);
  client.SetOfflineMode(true);
  client.CreateRoom("");
  EXPECT_EQ(heard, std::vector<std::string>{"on"});
}

TEST_F(NoService, TheNetworkClockWrapsAt2To32Milliseconds) {
  // The highest 32-bit value is 4294967295, so the clock starts near 4294966295 ms. Half a second
  // later it reads about 4294966.795 s, and one more second takes it past the wrap to about 0.499
  // s.
  client.SetClockOffset(0xFFFFFFFFu - 1000u);  // one second before the wrap
  world.Step(30);                              // half a second
  EXPECT_GT(client.time(), 4294966.7);
  EXPECT_LE(client.time(), 4294967.295);
  world.Step(60);
  EXPECT_LT(client.time(), 1.0);
  // time() is the millisecond timestamp in seconds. Dividing by 1000.0 keeps the fraction that a
  // whole-number division would lose.
  EXPECT_EQ(client.serverTimestamp() / 1000.0, client.time());
}

}  // namespace
}  // namespace nettest
