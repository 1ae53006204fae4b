// Several clients in one room through the loopback hub: connecting, the lobby's list, join
// errors, typed room properties, players, and the master role moving.
#include "NetTestKit.h"

#include "engine/app/Engine.h"
#include "engine/hooks/FrameHooks.h"

namespace nettest {
namespace {

using Room = HubRoom;
using Strings = std::vector<std::string>;

TEST_F(Room, ConnectingAndCreatingAnswerAtTheNextDispatch) {
  // These events come from the HubRoom constructor: one step answers the connects, a second one
  // answers a's CreateRoom.
  EXPECT_EQ(ra.events, (Strings{"connected", "master", "created", "joined"}));
  EXPECT_EQ(rb.events, (Strings{"connected", "master"}));
  EXPECT_EQ(b.state(), NetState::ConnectedToMaster);
  EXPECT_TRUE(a.isMasterClient());
  EXPECT_EQ(a.room()->name, "r");
  // Three clients are connected to the service, but only a is in a room so far.
  EXPECT_EQ(a.countOfPlayers(), 3);
  EXPECT_EQ(a.countOfPlayersInRooms(), 1);
  EXPECT_EQ(a.countOfRooms(), 1);
  Join(b);
  EXPECT_EQ(b.localActorNumber(), 2);
  EXPECT_FALSE(b.isMasterClient());
  EXPECT_EQ(b.masterClient().name(), "A");
  ASSERT_EQ(b.playerList().size(), 2u);
  EXPECT_EQ(b.playerList()[0].name(), "A");
  EXPECT_TRUE(ra.Has("+2"));
  EXPECT_EQ(a.FindPlayer(2).name(), "B");
}

// Entries are shared and updated in place, so a held entry sees the room fill, close and go.
TEST_F(Room, TheLobbyListsVisibleRoomsWithOnlyTheirListedProperties) {
  c.JoinLobby();
  Exchange();
  EXPECT_EQ(rc.events.back(), "roomlist");
  ASSERT_EQ(c.roomList().size(), 1u);
  RoomInfoRef entry = c.roomList()[0];
  EXPECT_EQ(entry->name, "r");
  EXPECT_EQ(entry->playerCount, 1);
  EXPECT_EQ(entry->maxPlayers, 3);
  // HubRoom gives the room both "creator" and "map" but names only "creator" for the lobby, so
  // "map" must be missing here although members of the room can read it.
  EXPECT_EQ(*entry->customProperties.Get<std::string>("creator"), "A");
  EXPECT_FALSE(entry->customProperties.Has("map"));
  Join(b);
  EXPECT_EQ(entry->playerCount, 2);
  a.SetRoomOpen(false);
  Exchange();
  EXPECT_FALSE(entry->isOpen);
  // When the last member has left, the room goes from the list. The held reference keeps the entry
  // readable, and removedFromList tells its holder why it no longer changes.
  a.LeaveRoom();
  b.LeaveRoom();
  Exchange();
  EXPECT_TRUE(entry->removedFromList);
  EXPECT_TRUE(c.roomList().empty());
}

TEST_F(Room, JoinsFailWithTheServicesCodes) {
  NetClient d;
  Recorder rd;
  // Exchange flushes a, b and c only, so the extra client d doesn't get that flush before the
  // step.
  hub.Attach(d);
  d.AddListener(&rd);
  d.Connect();
  Exchange();
  d.JoinRoom("nowhere");
  Exchange();
  EXPECT_EQ(rd.lastFailure.code, NetErrorCode::GameDoesNotExist);
  d.CreateRoom("r");
  Exchange();
  EXPECT_EQ(rd.lastFailure.code, NetErrorCode::GameIdAlreadyExists);
  // With a already inside, b and c bring the room to its maxPlayers of 3, so d is the one too
  // many.
  Join(b);
  Join(c);
  d.JoinRoom("r");
  Exchange();
  EXPECT_EQ(rd.lastFailure.code, NetErrorCode::GameFull);
  // A place is freed before the room closes; otherwise the room would be both full and closed, and
  // the code for a closed room couldn't be told apart.
  c.LeaveRoom();
  a.SetRoomOpen(false);
  Exchange();
  d.JoinRoom("r");
  Exchange();
  EXPECT_EQ(rd.lastFailure.code, NetErrorCode::GameClosed);
  // "r" is the only room and it is closed, so a random join has nothing to pick. It fails through
  // its own callback, which Recorder notes as "randomfailed".
  d.JoinRandomRoom();
  Exchange();
  EXPECT_EQ(rd.events.back(), "randomfailed:32760");
  // None of the failures cost d its connection, which is why it could send one request after
  // another without connecting again.
  EXPECT_EQ(d.state(), NetState::ConnectedToMaster);
  // rd is declared after d and so destroyed before it; d must not keep a pointer to it.
  d.RemoveListener(&rd);
}

TEST_F(Room, ClientsOfAnotherVersionNeverSeeTheRoom) {
  NetClient d;
  Recorder rd;
  hub.Attach(d);
  // The other clients keep the default version, so d differs from all of them. It gets the same
  // answer as for a room that was never made.
  d.SetGameVersion("mf2.0");
  d.AddListener(&rd);
  d.Connect();
  Exchange();
  d.JoinRoom("r");
  Exchange();
  EXPECT_EQ(rd.lastFailure.code, NetErrorCode::GameDoesNotExist);
  d.RemoveListener(&rd);
}

TEST_F(Room, JoinRandomTakesAnOpenRoomWhoseListedPropertiesMatch) {
  // The filter asks for creator "Z" while the room has "A", so c finds no match though the room is
  // open and has places left.
  c.JoinRandomRoom({{"creator", std::string("Z")}});
  Exchange();
  EXPECT_TRUE(rc.Has("randomfailed:32760"));
  // The 3 equals the maxPlayers that HubRoom gave "r".
  b.JoinRandomRoom({{"creator", std::string("A")}}, 3);
  Exchange();
  EXPECT_TRUE(b.inRoom());
  EXPECT_EQ(b.room()->name, "r");
}

TEST_F(Room, RoomPropertiesReachEveryMemberWithTheirTypes) {
  Join(b);
  // A member gets every property with the join, including "map", which the lobby doesn't show.
  EXPECT_EQ(*b.room()->customProperties.Get<std::int32_t>("map"), 2);
  EXPECT_EQ(b.room()->propertiesListedInLobby, Strings{"creator"});
  NetProperties changes;
  // An empty value isn't stored: it tells the merge to remove the key, so "map" is gone for
  // everyone after the exchange.
  changes.Set("map", NetValue{});
  changes.Set("f", 1.5f);
  changes.Set("d", 2.5);
  changes.Set("on", true);
  changes.Set("at", Vector3(1, 2, 3));
  changes.Set("turn", Quaternion(0, 1, 0, 0));
  changes.Set("count", 7);
  changes.Set("settings", "{\"maxPlayers\":14}");
  a.SetRoomProperties(changes);
  Exchange();
  const NetProperties& p = b.room()->customProperties;
  EXPECT_FALSE(p.Has("map"));
  EXPECT_EQ(*p.Get<float>("f"), 1.5f);
  EXPECT_EQ(*p.Get<double>("d"), 2.5);
  EXPECT_EQ(*p.Get<bool>("on"), true);
  EXPECT_EQ(*p.Get<Vector3>("at"), Vector3(1, 2, 3));
  EXPECT_EQ(p.Get<Quaternion>("turn")->y, 1.0f);
  EXPECT_EQ(*p.Get<std::int32_t>("count"), 7);
  // Get doesn't convert: "count" was set from an int, so asking for a float gives null, not 7.0f.
  EXPECT_EQ(p.Get<float>("count"), nullptr);
  EXPECT_EQ(*p.Get<std::string>("settings"), "{\"maxPlayers\":14}");
  // The sender ends up with the same set as the others and hears the change too.
  EXPECT_EQ(a.room()->customProperties, p);
  EXPECT_TRUE(ra.Has("props"));
  EXPECT_TRUE(rb.Has("props"));
}

TEST_F(Room, ARenameReachesTheOthers) {
  Join(b);
  b.SetPlayerName("Bee");
  Exchange();
  EXPECT_EQ(a.FindPlayer(2).name(), "Bee");
  EXPECT_EQ(b.localPlayer().name(), "Bee");
}

// The new master is the lowest remaining actor, and knows it before anyone hears of the leave.
TEST_F(Room, WhenTheMasterLeavesTheRoleMovesAndRoomObjectsFollowIt) {
  Join(b);
  Join(c);
  // One object of the room and one of a's own show the two rules for a leave: the first passes to
  // the new master, the second is destroyed.
  GameObject* roomObject = a.InstantiateRoomObject("Test/Probe", Vector3(), Quaternion::identity);
  GameObject* owned = a.Instantiate("Test/Probe", Vector3(), Quaternion::identity);
  const int roomId = roomObject->GetComponent<NetworkView>()->viewId();
  const int ownedId = owned->GetComponent<NetworkView>()->viewId();
  Exchange();
  ASSERT_NE(b.FindView(roomId), nullptr);
  ASSERT_NE(c.FindView(ownedId), nullptr);
  EXPECT_FALSE(b.FindView(roomId)->isMine());
  // The Ref doesn't keep the object alive; it turns false once c's copy is destroyed, which is
  // checked below.
  Ref<GameObject> ownedCopy(&c.FindView(ownedId)->gameObject());
  // Cleared so that the lists compared below hold only what the leave caused.
  rb.Clear();
  rc.Clear();
  a.LeaveRoom();
  Exchange();
  EXPECT_EQ(rb.events, (Strings{"master=2", "-1"}));
  EXPECT_EQ(rc.events, (Strings{"master=2", "-1"}));
  EXPECT_TRUE(b.isMasterClient());
  EXPECT_TRUE(c.masterClient().isMasterClient());
  EXPECT_EQ(c.masterClient().actorNumber(), 2);
  EXPECT_TRUE(b.FindView(roomId)->isMine());
  // Only the new master gets control; c still has the object but sees actor 2 as its controller.
  EXPECT_FALSE(c.FindView(roomId)->isMine());
  EXPECT_EQ(c.FindView(roomId)->controller().actorNumber(), 2);
  EXPECT_EQ(c.FindView(ownedId), nullptr);  // a leaving player's objects go with it
  EXPECT_FALSE(ownedCopy);
  EXPECT_EQ(b.playerList().size(), 2u);
}

TEST_F(Room, SetMasterClientMovesTheRoleForEveryMember) {
  Join(b);
  Join(c);
  rb.Clear();
  // Any member may ask, not just the present master, and the true result says only that the
  // request was taken.
  EXPECT_TRUE(c.SetMasterClient(c.localPlayer()));
  EXPECT_FALSE(c.isMasterClient());  // the service decides; the answer comes with the next dispatch
  Exchange();
  EXPECT_TRUE(c.isMasterClient());
  EXPECT_FALSE(a.isMasterClient());
  // rb was cleared before the request, so this shows exactly one notification. ra still holds its
  // earlier events, hence the looser check below.
  EXPECT_EQ(rb.events, Strings{"master=3"});
  EXPECT_TRUE(ra.Has("master=3"));
}

TEST_F(Room, ADroppedConnectionIsHeardByTheDroppedAndTheOthers) {
  Join(b);
  rb.Clear();
  hub.DropConnection(b);
  Exchange();
  // The client leaves its room first, then hears the cause, and the plain disconnect comes last.
  EXPECT_EQ(rb.events, (Strings{"left", "lost:ConnectionLost", "disconnected"}));
  EXPECT_EQ(b.state(), NetState::Disconnected);
  EXPECT_EQ(b.disconnectCause(), DisconnectCause::ConnectionLost);
  // The others can't tell a drop from a normal leave: they get the same "-2".
  EXPECT_TRUE(ra.Has("-2"));
  EXPECT_EQ(a.room()->playerCount, 1);
}

TEST_F(Room, PingAndTheClockComeFromTheService) {
  hub.SetPing(b, 87);
  EXPECT_EQ(b.GetPing(), 87);
  // This puts the 32-bit millisecond clock 100 ms before its wrap. The 12 frames below are 200 ms,
  // so it passes zero and time() reads a fraction of a second; without the wrap it would be near
  // 4,294,967 seconds.
  hub.SetClockOffset(0xFFFFFFFFu - 100u);
  EXPECT_EQ(a.serverTimestamp(), b.serverTimestamp());
  world.Step(12);
  EXPECT_LT(b.time(), 1.0);  // wrapped
}

// The whole process goes to the background, so every client of it is dropped alike.
TEST_F(Room, ALongerStayInTheBackgroundThanTheTimeOutDropsTheConnection) {
  Join(b);
  a.settings().backgroundTimeout = 3;
  b.settings().backgroundTimeout = 3;
  // The real time is set by hand because no frames run during a pause. The first stay lasts from
  // 10 to 12, 2 seconds against a limit of 3, so the connection is kept.
  Engine::SetRealtime(10);
  world.Step();
  FrameHooks::Raise(AppEvent::Pause);
  Engine::SetRealtime(12);
  FrameHooks::Raise(AppEvent::Resume);
  world.Step();
  EXPECT_TRUE(b.inRoom());
  FrameHooks::Raise(AppEvent::Pause);
  // The second stay lasts from 12 to 15.5, and 3.5 seconds is over the limit.
  Engine::SetRealtime(15.5);
  FrameHooks::Raise(AppEvent::Resume);
  world.Step();
  EXPECT_FALSE(b.connected());
  EXPECT_EQ(b.disconnectCause(), DisconnectCause::BackgroundTimeout);
  EXPECT_TRUE(rb.Has("lost:BackgroundTimeout"));
  // a had the same limit and heard the same pause, so it loses its room as well.
  EXPECT_FALSE(a.inRoom());
}

}  // namespace
}  // namespace nettest
