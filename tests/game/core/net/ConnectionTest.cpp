// The online side of the network manager: join and creation failure codes, connection retries
// and their delays with no service, the pending connect and lobby request, the version texts,
// stealth mode, and random and named matchmaking against a scripted room service on the
// loopback hub.
#include "NetworkFixture.h"

#include <cmath>

#include "engine/core/Time.h"

namespace nettest {
namespace {

using Connection = NetworkFixture;

// Offline-room failures arrive at once; an online request first waits for its version check.
TEST_F(Connection, JoinFailureCodesRetryMatchmakingOrShowTheirCode) {
  UseArenaStandIn();
  struct Case {
    std::optional<std::int16_t> code;
    bool matchmakes;
    const char* shown;
  };
  // The first four codes mean that this room cannot be had, so another one is looked for. Other
  // codes stop at the prompt with their number in the text, and a failure without a code is shown
  // as -1.
  const Case cases[] = {{NetErrorCode::GameClosed, true, ""},
                        {NetErrorCode::GameDoesNotExist, true, ""},
                        {NetErrorCode::GameFull, true, ""},
                        {NetErrorCode::GameIdAlreadyExists, true, ""},
                        {32757, false, "32757"},
                        {NetErrorCode::OperationNotAllowed, false, "-3"},
                        {std::nullopt, false, "-1"}};
  LoadFirstScene();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code ? *c.code : -1);
    overlay().HideAll();
    // The handler is called directly with each code, so no service has to be made to fail in that
    // way.
    manager().OnNetJoinRoomFailed(c.code);
    world.Step();
    if (c.matchmakes) {
      EXPECT_EQ(OverlayState(), "connecting canvas") << "random matchmaking asks for a connection";
      EXPECT_TRUE(manager().onConnect);
    } else {
      EXPECT_EQ(OverlayState(), "joinfail canvas");
      EXPECT_NE(JoinFailText().find(c.shown), std::string::npos) << JoinFailText();
    }
    // Drops the pending request so that the next row cannot pass, or start matchmaking, on what
    // this one left behind.
    manager().onConnect = nullptr;
  }
}

TEST_F(Connection, ACreationFailureLeavesForTheStartMenuWithItsCode) {
  UseArenaStandIn();
  LoadFirstScene();
  // The argument selects stealth mode; false gives plain offline play, where the room is made on
  // the device and the client is in it at once.
  manager().EnterOfflineMode(false);
  manager().JoinRandomGame(false);
  ASSERT_TRUE(client().inRoom());
  manager().OnNetCreateRoomFailed(NetFailure{NetErrorCode::GameIdAlreadyExists, "taken"});
  EXPECT_FALSE(client().inRoom());
  EXPECT_EQ(startMenuRequests, 1);
  EXPECT_EQ(OverlayState(), "joinfail canvas");
  EXPECT_NE(JoinFailText().find("32766"), std::string::npos);
  // By now the client is in no room, and the handler must still ask for the start menu and replace
  // the code in the text.
  manager().OnNetCreateRoomFailed(std::nullopt);
  EXPECT_EQ(startMenuRequests, 2);
  EXPECT_NE(JoinFailText().find("-1"), std::string::npos);
}

// With no service every attempt fails; the retries wait attempts x 0.5 s, and the third failure
// shows the connectivity prompt instead of trying again.
TEST_F(Connection, FailedConnectionsRetryAfterHalfASecondPerAttemptThenShowTheConnectivityPrompt) {
  LoadFirstScene();
  const double start = Time::time;
  manager().JoinRandomGame(true);
  EXPECT_EQ(OverlayState(), "connecting canvas");
  // Far longer than the 0.5 + 0.5 + 1.0 = 2 s that the three attempts need, so a fourth attempt
  // would be recorded.
  world.StepSeconds(10);
  std::vector<double> failures;
  // Events carry their time after an @ sign. The prefix "failed@" has seven characters, so
  // substr(7) leaves only the number.
  for (auto& e : recorder.events)
    if (e.rfind("failed@", 0) == 0) failures.push_back(std::stod(e.substr(7)) - start);
  ASSERT_EQ(failures.size(), 3u) << "no attempt after the third";
  // Each wait is a job (an idle frame before it starts waiting) and a failure is heard at the
  // next dispatch: a few frames on top of the delay.
  const double slack = 4 * world.frameSeconds();
  const double gaps[] = {failures[0], failures[1] - failures[0], failures[2] - failures[1]};
  // The first attempt comes after a fixed 0.5 s. The first failure then waits 1 x 0.5 s and the
  // second 2 x 0.5 s.
  const double delays[] = {0.5, 0.5, 1.0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(gaps[i], delays[i]) << i;
    EXPECT_LE(gaps[i], delays[i] + slack) << i;
  }
  EXPECT_EQ(manager().connectionAttempts, 3);
  EXPECT_EQ(OverlayState(), "connectivity canvas");
  EXPECT_TRUE(manager().onConnect) << "the request waits for a lobby";
}

TEST_F(Connection, AFailureRetriesAfterTheDelayOfItsAttemptCount) {
  LoadFirstScene();
  struct Case {
    int attempts;
    double delay;  // -1: the connectivity prompt, no retry
  };
  for (const Case c : {Case{0, 0}, Case{1, 0.5}, Case{2, 1.0}, Case{3, -1}}) {
    SCOPED_TRACE(c.attempts);
    overlay().HideAll();
    // Sets the count by hand, so each row stands for that many attempts without having to go
    // through the failures before it.
    manager().connectionAttempts = c.attempts;
    // Must run while stealth mode is still off, because in stealth mode a failure schedules
    // nothing.
    manager().OnFailedToConnectToNet(DisconnectCause::NoService);
    if (c.delay < 0) {
      EXPECT_EQ(OverlayState(), "connectivity canvas");
      EXPECT_FALSE(manager().waitConnectJob.running());
      continue;
    }
    EXPECT_EQ(OverlayState(), "failsafe");
    // The pending connect counts one more attempt when it runs; stop it failing further.
    NetworkManagerQor::stealthMode = true;
    // The loop below ends when the attempt count rises. The three-second limit, well above the
    // longest delay of 1 s, makes a retry that never comes fail the test instead of hanging it.
    const double start = Time::time;
    while (manager().connectionAttempts == c.attempts && Time::time - start < 3) world.Step();
    EXPECT_EQ(manager().connectionAttempts, c.attempts + 1);
    EXPECT_GE(Time::time - start, c.delay);
    EXPECT_LE(Time::time - start, c.delay + 3 * world.frameSeconds());
    // Lets the failure of this attempt arrive while stealth mode is still on. If the mode were
    // switched off first, that failure would schedule a further retry and disturb the next row.
    world.Step(2);
    NetworkManagerQor::stealthMode = false;
  }
}

TEST_F(Connection, InStealthModeFailuresDoNothing) {
  LoadFirstScene();
  NetworkManagerQor::stealthMode = true;
  // Outside stealth mode these two counts take different paths: 0 would schedule a retry, and 5 is
  // past the limit and would show the connectivity prompt.
  for (int attempts : {0, 5}) {
    manager().connectionAttempts = attempts;
    manager().OnConnectionFail(DisconnectCause::ConnectionLost);
    EXPECT_FALSE(manager().waitConnectJob.running());
    EXPECT_EQ(OverlayState(), "failsafe");
  }
}

TEST_F(Connection, ASecondDelayedConnectReplacesTheFirst) {
  LoadFirstScene();
  NetworkManagerQor::stealthMode = true;  // no retries after the failure
  // The first connect would be due at 1 s and its replacement at 2 s. At 1.5 s nothing may have
  // run, and at 3 s exactly one attempt has; the last three seconds show that no second one
  // follows.
  manager().WaitForSecondsThenConnect(1);
  manager().WaitForSecondsThenConnect(2);
  world.StepSeconds(1.5);
  EXPECT_EQ(manager().connectionAttempts, 0);
  world.StepSeconds(1.5);
  EXPECT_EQ(manager().connectionAttempts, 1);
  world.StepSeconds(3);
  EXPECT_EQ(recorder.Count("failed"), 1);
}

TEST_F(Connection, ThePendingLobbyRequestRunsOnceWhenTheLobbyIsJoined) {
  LoadFirstScene();
  // Nothing is pending yet, so this checks that joining the lobby with an empty request does no
  // harm.
  manager().OnJoinedLobby();
  int runs = 0;
  manager().onConnect = [&] { ++runs; };
  manager().OnJoinedLobby();
  // The request is cleared when it runs, so a second arrival in the lobby must not start it again.
  manager().OnJoinedLobby();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(manager().onConnect);
}

TEST_F(Connection, StealthModeIsOfflineUnderTheHoodButReportsOnline) {
  LoadFirstScene();
  // The client itself is offline, while the static query that the rest of the game asks says it is
  // not. Code that needs the real state has to ask the client.
  manager().EnterOfflineMode(true);
  EXPECT_TRUE(client().offlineMode());
  EXPECT_FALSE(NetworkManagerQor::IsInOfflineMode());
  // Stealth rooms are made on the device at once, behind the connecting prompt.
  manager().JoinRandomGame(true);
  EXPECT_TRUE(client().inRoom());
  EXPECT_EQ(OverlayState(), "connecting canvas");
  manager().EnterOfflineMode(false);
  EXPECT_TRUE(NetworkManagerQor::IsInOfflineMode());
}

TEST_F(Connection, LeavingOfflineModeAsksForAConnectionOnlyFromOfflineMode) {
  LoadFirstScene();
  // The manager is not offline at this point, so the call must do nothing; three seconds would be
  // enough for a delayed connect to show.
  manager().ExitOfflineMode();
  world.StepSeconds(3);
  EXPECT_EQ(manager().connectionAttempts, 0);
  EXPECT_EQ(recorder.Count("failed"), 0);
  manager().EnterOfflineMode(false);
  // Leaving real offline mode connects without the usual half-second delay: two frames are enough
  // for the attempt and for its failure.
  manager().ExitOfflineMode();
  EXPECT_FALSE(client().offlineMode());
  world.Step(2);
  EXPECT_EQ(manager().connectionAttempts, 1);
  EXPECT_EQ(recorder.Count("failed"), 1);
}

TEST_F(Connection, TheVersionGivenToTheClientIsSplitWhenCrossPlayIsOff) {
  LoadFirstScene();
  EXPECT_EQ(manager().GameVersion(), "mf1.1");
  EXPECT_EQ(manager().splitPlayGameVersion, "mf1.1");
  ServerSideSettings::settings->crossPlay = false;
  GameObject* g = GameObject::Create("SecondManager");
  // The object is inactive while the component is added and its version set, so the code that runs
  // on activation sees "mf2.5" and not the default.
  g->SetActive(false);
  auto* second = g->AddComponent<NetworkManagerQor>();
  second->gameVersion = "mf2.5";
  g->SetActive(true);
  EXPECT_EQ(second->splitPlayGameVersion, "mf2.5_AND");
  EXPECT_EQ(NetworkManagerQor::Instance(), second) << "a second copy replaces the first";
  // The suffix is worked out from the base version each time, so switching it off and on again
  // neither leaves it behind nor adds it twice.
  second->SplitPlay(false);
  EXPECT_EQ(second->splitPlayGameVersion, "mf2.5");
  second->SplitPlay(true);
  EXPECT_EQ(second->splitPlayGameVersion, "mf2.5_AND");
  second->Connect();
  EXPECT_EQ(client().gameVersion(), "mf2.5_AND");
}

// A scripted room service: another player's client on the hub with an open room.
class OnlineConnection : public NetworkFixture {
 protected:
  // The order matters: both clients are attached to the hub before anything connects, and the
  // scene is loaded before the host reads the manager's version, because the manager comes with
  // the scene. The host uses that same version so that both sides ask the service for the same
  // game.
  void SetUp() override {
    UseArenaStandIn();
    hub.Attach(client());
    hub.Attach(host);
    LoadFirstScene();
    host.SetPlayerName("Host");
    host.SetGameVersion(manager().splitPlayGameVersion);
    host.Connect();
    Exchange();
  }
  // One round sends what both clients have queued and then steps a frame so that it is handled. A
  // request and its answer may take several rounds, which is why the tests loop.
  void Exchange(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      host.SendOutgoingCommands();
      client().SendOutgoingCommands();
      world.Step();
    }
  }
  void HostRoom(const char* name, NetProperties props) {
    RoomOptions o;
    o.maxPlayers = 14;
    o.customRoomProperties = std::move(props);
    o.customRoomPropertiesForLobby = {"creator"};
    host.CreateRoom(name, o);
    Exchange();
  }
  LoopbackHub hub;
  // Declared after the hub it is attached to, so it is destroyed before the hub.
  NetClient host;
};

TEST_F(OnlineConnection, RandomMatchmakingConnectsJoinsTheLobbyThenARoomAndLoadsItsLevel) {
  HostRoom("arena", {{"map", std::int32_t{2}}, {"creator", std::string("Host")}});
  manager().JoinRandomGame(false);
  // No round has been exchanged yet, so the prompt that was showing is still there.
  EXPECT_EQ(OverlayState(), "failsafe") << "the version check waits for the end of the frame";
  Exchange();
  EXPECT_EQ(OverlayState(), "connecting canvas");
  // Connecting, entering the lobby and joining each take some rounds. The limit of 120 turns a
  // stalled sequence into a failure at the assertion below.
  for (int i = 0; i < 120 && !client().inRoom(); ++i) Exchange();
  ASSERT_TRUE(client().inRoom());
  EXPECT_EQ(client().room()->name, "arena");
  EXPECT_EQ(recorder.Count("lobby"), 1);
  EXPECT_EQ(manager().connectionAttempts, 0);
  // Incoming messages are held back from the join until the level has loaded. The level appears
  // one round later, and the queue runs again only in the round after that.
  EXPECT_FALSE(client().isMessageQueueRunning());
  Exchange();
  EXPECT_NE(GameObject::Find("ArenaStandIn"), nullptr);
  Exchange();
  EXPECT_TRUE(client().isMessageQueueRunning());
}

TEST_F(OnlineConnection, AJoinByNameToARoomThatIsGoneFallsBackToANewMatchmakingRoom) {
  // Set before connecting; the fallback room is expected to carry this name as its creator.
  client().SetPlayerName("Guest");
  manager().Connect();  // on the service the manager goes on to the lobby by itself
  for (int i = 0; i < 10 && !client().insideLobby(); ++i) Exchange();
  ASSERT_TRUE(client().insideLobby());
  // Forgets the events of connecting and entering the lobby, so that the first one left is the
  // failed join.
  recorder.events.clear();
  manager().JoinGame("nowhere", true);
  for (int i = 0; i < 120 && !client().inRoom(); ++i) Exchange();
  ASSERT_TRUE(client().inRoom());
  EXPECT_EQ(recorder.events.front(), "joinfailed:32758");
  // The failed join leads to random matchmaking, which finds no open room because the host made
  // none in this test. Only then is a room created, so each of these events occurs once.
  EXPECT_EQ(recorder.Count("randomfailed"), 1) << "the retry found no room and created one";
  EXPECT_EQ(recorder.Count("created"), 1);
  EXPECT_EQ(*client().room()->customProperties.Get<std::string>("creator"), "Guest");
  EXPECT_EQ(client().room()->maxPlayers, 14);
}

}  // namespace
}  // namespace nettest
