// A lobby join followed at once by a room request: the lobby's answer arrives first and must not
// undo the Joining state, or a handler of OnJoinedLobby could start a second join.
#include "NetTestKit.h"

namespace nettest {
namespace {

using Strings = std::vector<std::string>;

// Notes the client's state when the lobby answers and, like the game's menu, may ask for a room
// from that handler.
class LobbyWatcher : public NetListener {
 public:
  explicit LobbyWatcher(NetClient& c) : client(c) {}
  void OnJoinedLobby() override {
    stateAtLobby = client.state();
    if (askAgain) secondRequestTaken = client.CreateRoom("second");
  }
  NetClient& client;
  bool askAgain = false;
  NetState stateAtLobby = NetState::Disconnected;
  bool secondRequestTaken = false;
};

using LobbyThenJoin = HubRoom;

enum class Request { Create, JoinRandom, JoinRandomNoMatch };

struct Case {
  const char* label;
  Request request;
  bool askAgainFromLobby;
  NetState finalState;
  const char* room;  // nullptr: not in a room
  Strings events;
};

TEST_F(LobbyThenJoin, TheLobbysAnswerKeepsTheJoinInFlight) {
  const Case cases[] = {
      {"create", Request::Create, false, NetState::Joined, "t", {"lobby", "roomlist", "created", "joined"}},
      {"random", Request::JoinRandom, false, NetState::Joined, "r", {"lobby", "roomlist", "joined"}},
      {"create, handler asks again",
       Request::Create,
       true,
       NetState::Joined,
       "t",
       {"lobby", "roomlist", "created", "joined"}},
      {"random, handler asks again", Request::JoinRandom, true, NetState::Joined, "r", {"lobby", "roomlist", "joined"}},
      // The lobby was joined on the way, so a failed join goes back to it.
      {"random without a match",
       Request::JoinRandomNoMatch,
       false,
       NetState::JoinedLobby,
       nullptr,
       {"lobby", "roomlist", "randomfailed:" + std::to_string(NetErrorCode::NoRandomMatchFound)}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    LobbyWatcher watcher(c);
    watcher.askAgain = k.askAgainFromLobby;
    c.AddListener(&watcher);
    rc.Clear();
    ASSERT_EQ(c.state(), NetState::ConnectedToMaster);

    ASSERT_TRUE(c.JoinLobby());
    RoomOptions o;
    o.maxPlayers = 2;
    if (k.request == Request::Create) {
      ASSERT_TRUE(c.CreateRoom("t", o));
    } else if (k.request == Request::JoinRandom) {
      ASSERT_TRUE(c.JoinRandomRoom());
    } else {
      NetProperties nobody;
      nobody.Set("creator", "nobody");
      ASSERT_TRUE(c.JoinRandomRoom(nobody));
    }
    EXPECT_EQ(c.state(), NetState::Joining);
    Exchange();

    EXPECT_EQ(watcher.stateAtLobby, NetState::Joining);
    EXPECT_FALSE(watcher.secondRequestTaken);
    EXPECT_EQ(c.state(), k.finalState);
    EXPECT_EQ(rc.events, k.events);
    if (k.room) {
      ASSERT_TRUE(c.inRoom());
      EXPECT_EQ(c.room()->name, k.room);
      EXPECT_FALSE(c.insideLobby());
      EXPECT_EQ(c.localPlayer().name(), "C");
    } else {
      EXPECT_FALSE(c.inRoom());
      EXPECT_TRUE(c.insideLobby());
    }
    // The service agrees: the client is in one room at most, and no stray room was made.
    EXPECT_EQ(a.countOfRooms(), k.room && std::string(k.room) == "t" ? 2 : 1);
    EXPECT_EQ(a.countOfPlayersInRooms(), k.room ? 2 : 1);

    c.RemoveListener(&watcher);
    if (c.inRoom()) c.LeaveRoom();
    if (c.insideLobby()) c.LeaveLobby();
    Exchange();
  }
}

// Leaving the lobby while a join is on its way leaves the join in flight.
TEST_F(LobbyThenJoin, LeavingTheLobbyDuringAJoinKeepsJoining) {
  c.JoinLobby();
  Exchange();
  ASSERT_EQ(c.state(), NetState::JoinedLobby);
  ASSERT_TRUE(c.JoinRoom("r"));
  EXPECT_TRUE(c.LeaveLobby());
  EXPECT_EQ(c.state(), NetState::Joining);
  EXPECT_FALSE(c.CreateRoom("second"));
  Exchange();
  EXPECT_EQ(c.state(), NetState::Joined);
  EXPECT_EQ(c.room()->name, "r");
  EXPECT_EQ(a.countOfRooms(), 1);
}

}  // namespace
}  // namespace nettest
