// The level load: random matchmaking offline from scene 0 frame by frame (one room with its
// options and properties, the arena scene, incoming messages paused until the second end of
// frame after the load), the level table, and joined rooms that cannot be played.
#include "NetworkFixture.h"

#include "engine/json/Json.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/net/LevelManager.h"

namespace nettest {
namespace {

// A network object whose remote call notes that it ran.
class CallProbe : public NetBehaviour {
 public:
  static void Describe(TypeBuilder& t) { net::Rpc(t, "Note", &CallProbe::Note); }
  void Note(std::string text) { notes.push_back(text); }
  Strings notes;
};
MF_COMPONENT(CallProbe);

CallProbe* SpawnProbe(NetClient& c) {
  Templates::Register("Tests/CallProbe", [](GameObject& g) {
    g.AddComponent<NetworkView>();
    g.AddComponent<CallProbe>();
  });
  GameObject* g = c.Instantiate("Tests/CallProbe", Vector3(), Quaternion::identity);
  return g ? g->GetComponent<CallProbe>() : nullptr;
}

using LevelLoad = NetworkFixture;

TEST_F(LevelLoad, RandomGameOfflineFromSceneZeroCreatesTheRoomLoadsTheArenaAndResumesMessagesTwoFramesLater) {
  LoadFirstScene();
  const Ref<NetworkManagerQor> kept(&manager());
  client().SetPlayerName("Vesna");
  manager().EnterOfflineMode(false);
  recorder.events.clear();

  manager().JoinRandomGame(false);

  // The room is created and joined inside the call, offline, with no version check.
  EXPECT_EQ(recorder.events, (Strings{"created", "joined"}));
  ASSERT_TRUE(client().inRoom());
  const RoomInfo& room = *client().room();
  EXPECT_TRUE(room.isOpen);
  EXPECT_TRUE(room.isVisible);
  EXPECT_EQ(room.maxPlayers, 14);
  EXPECT_EQ(room.propertiesListedInLobby, Strings{"creator"});
  Strings keys;
  for (auto& [key, value] : room.customProperties) keys.push_back(key);
  EXPECT_EQ(keys, (Strings{"map", "settings", "creator"}));
  const std::int32_t* map = room.customProperties.Get<std::int32_t>("map");
  ASSERT_NE(map, nullptr);
  EXPECT_GE(*map, 0);
  EXPECT_LE(*map, 2);
  ASSERT_NE(ServerSideSettings::settings, nullptr);
  EXPECT_EQ(*room.customProperties.Get<std::string>("settings"), json::Write(*ServerSideSettings::settings));
  EXPECT_EQ(*room.customProperties.Get<std::string>("creator"), "Vesna");
  EXPECT_EQ(manager().offlineCustomProperties, room.customProperties);
  EXPECT_EQ(OverlayState(), "loading canvas");
  EXPECT_FALSE(client().isMessageQueueRunning());
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Main");

  // Frame 1 ends with the load of the arena; the managers stay, scene 0's other objects go.
  world.Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "battleMap2");
  EXPECT_NE(GameObject::Find("Arena"), nullptr);
  EXPECT_EQ(GameObject::Find("MenuFooter"), nullptr);
  EXPECT_EQ(kept.get(), NetworkManagerQor::Instance());
  EXPECT_NE(ConnectionOverlay::Instance(), nullptr);
  EXPECT_FALSE(client().isMessageQueueRunning());
  EXPECT_EQ(OverlayState(), "loading canvas");

  // A call to all sent while paused waits in the client.
  CallProbe* probe = SpawnProbe(client());
  ASSERT_NE(probe, nullptr);
  ASSERT_TRUE(probe->networkView()->Rpc("Note", RpcTarget::All, std::string("sent while paused")));
  EXPECT_TRUE(probe->notes.empty());

  // Frame 2 is the arena's first frame, still paused; its end of frame resumes the queue.
  world.Step();
  EXPECT_TRUE(probe->notes.empty());
  EXPECT_TRUE(client().isMessageQueueRunning());

  // The waiting call runs at the next dispatch.
  world.Step();
  EXPECT_EQ(probe->notes, Strings{"sent while paused"});
  EXPECT_EQ(recorder.Count("created"), 1);
  EXPECT_TRUE(client().inRoom());
}

TEST_F(LevelLoad, TheRoomCarriesTheGlobalTunablesAndTheirCopyIsAdoptedOnJoining) {
  UseArenaStandIn();
  LoadFirstScene();
  ServerSideSettings::settings->maxPlayers = 9;
  ServerSideSettings::settings->healAmount = 0.25f;
  manager().EnterOfflineMode(false);
  manager().JoinRandomGame(false);
  ASSERT_TRUE(client().inRoom());
  EXPECT_EQ(client().room()->maxPlayers, 9);
  const auto inForce = ServerSideSettings::CurrentSettings();
  EXPECT_NE(inForce, ServerSideSettings::settings) << "the room's copy is read from its text";
  EXPECT_EQ(*inForce, *ServerSideSettings::settings);
}

// The room property "map" decides: the arenas and the tutorial load the arena scene; anything
// else leaves the room for the start menu with the overlay hidden.
struct LevelCase {
  int level;
  bool loadsArena;
};

class LevelByMap : public NetworkFixture, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelByMap, ArenaMapsLoadTheArenaOthersReturnToTheStartMenu) {
  UseArenaStandIn();
  LoadFirstScene();
  manager().EnterOfflineMode(false);
  manager().JoinRandomGame(false);
  ASSERT_TRUE(client().inRoom());
  world.Step(3);
  ASSERT_NE(GameObject::Find("ArenaStandIn"), nullptr);
  ASSERT_TRUE(world.LoadScene("Empty"));
  overlay().ShowLoadingPrompt();

  LevelManager::LoadLevel(static_cast<Level>(GetParam().level));
  world.Step();
  if (GetParam().loadsArena) {
    EXPECT_NE(GameObject::Find("ArenaStandIn"), nullptr);
    EXPECT_TRUE(client().inRoom());
    EXPECT_EQ(startMenuRequests, 0);
    EXPECT_EQ(OverlayState(), "loading canvas");
  } else {
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Empty");
    EXPECT_FALSE(client().inRoom());
    EXPECT_EQ(startMenuRequests, 1);
    EXPECT_EQ(OverlayState(), "failsafe");
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelByMap,
                         ::testing::Values(LevelCase{0, true}, LevelCase{1, true}, LevelCase{2, true},
                                           LevelCase{4, true}, LevelCase{3, false}, LevelCase{-1, false},
                                           LevelCase{5, false}, LevelCase{9, false}),
                         [](const auto& info) {
                           const int l = info.param.level;
                           return (l < 0 ? "Minus" + std::to_string(-l) : std::to_string(l)) +
                                  (info.param.loadsArena ? "LoadsTheArena" : "ReturnsToTheStartMenu");
                         });

// Rooms this client did not create carry what they carry: a room without a usable "map"
// (absent, or not an int32) is left at once with the join-fail prompt for -1.
TEST_F(LevelLoad, AJoinedRoomWithoutAnIntegerMapIsLeftWithTheJoinFailPrompt) {
  UseArenaStandIn();
  LoadFirstScene();
  manager().EnterOfflineMode(false);
  const NetProperties cases[] = {{}, {{"settings", std::string("{}")}}, {{"map", std::string("1")}}, {{"map", 1.0f}}};
  for (const NetProperties& props : cases) {
    SCOPED_TRACE(props.size());
    startMenuRequests = 0;
    overlay().HideAll();
    manager().offlineCustomProperties = props;
    RoomOptions o;
    o.customRoomProperties = props;
    ASSERT_TRUE(client().CreateRoom("", o));
    EXPECT_FALSE(client().inRoom());
    EXPECT_EQ(startMenuRequests, 1);
    EXPECT_EQ(OverlayState(), "joinfail canvas");
    EXPECT_NE(JoinFailText().find("-1"), std::string::npos) << JoinFailText();
    EXPECT_TRUE(client().isMessageQueueRunning());
    world.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Main");
  }
}

// Each join reads the room's "settings" property: a text becomes the room copy (an empty one
// makes it the global copy itself); no text there (absent, or another type) leaves it as it was.
TEST_F(LevelLoad, EachJoinAdoptsTheRoomsSettingsTextOrKeepsTheRoomCopy) {
  UseArenaStandIn();
  LoadFirstScene();
  manager().EnterOfflineMode(false);
  auto join = [&](NetProperties props) {
    client().LeaveRoom();
    world.Step();
    props.Set("map", NetValue(std::int32_t{0}));
    manager().offlineCustomProperties = props;
    RoomOptions o;
    o.customRoomProperties = props;
    ASSERT_TRUE(client().CreateRoom("", o));
    ASSERT_TRUE(client().inRoom());
    world.Step(3);
  };
  ServerSideSettings::Settings record;
  record.maxPlayers = 6;
  join({{"settings", json::Write(record)}});
  const auto copy = ServerSideSettings::roomSettings;
  ASSERT_NE(copy, ServerSideSettings::settings);
  EXPECT_EQ(*copy, record);
  EXPECT_EQ(ServerSideSettings::CurrentSettings(), copy);
  join({{"settings", std::int32_t{5}}});
  EXPECT_EQ(ServerSideSettings::roomSettings, copy) << "a number under settings";
  join({});
  EXPECT_EQ(ServerSideSettings::roomSettings, copy) << "no settings";
  join({{"settings", std::string()}});
  EXPECT_EQ(ServerSideSettings::roomSettings, ServerSideSettings::settings) << "an empty text";
}

TEST_F(LevelLoad, TheTutorialRoomIsClosedInvisibleForOneAndLoadsTheArena) {
  UseArenaStandIn();
  LoadFirstScene();
  client().SetPlayerName("Ilse");
  manager().EnterOfflineMode(false);
  manager().DoTutorial(false);
  ASSERT_TRUE(client().inRoom());
  const RoomInfo& room = *client().room();
  EXPECT_FALSE(room.isOpen);
  EXPECT_FALSE(room.isVisible);
  EXPECT_EQ(room.maxPlayers, 1);
  EXPECT_EQ(*room.customProperties.Get<std::int32_t>("map"), 4);
  EXPECT_EQ(*room.customProperties.Get<std::string>("creator"), "Ilse");
  EXPECT_EQ(room.propertiesListedInLobby, Strings{"creator"});
  EXPECT_EQ(OverlayState(), "loading canvas");
  world.Step();
  EXPECT_NE(GameObject::Find("ArenaStandIn"), nullptr);
}

TEST_F(LevelLoad, ANewRoomDrawsItsLevelFromTheThreeArenasUnlessOneIsPreset) {
  int seen[3] = {0, 0, 0};
  for (int i = 0; i < 300; ++i) {
    const int level = LevelManager::HostLevel();
    ASSERT_GE(level, 0);
    ASSERT_LE(level, 2);
    ++seen[level];
  }
  for (int n : seen) EXPECT_GT(n, 60);
  LevelManager::hostLevel = Level::TUTORIAL;
  EXPECT_EQ(LevelManager::HostLevel(), 4);
  EXPECT_EQ(LevelManager::hostLevel, Level::COUNT);
}

}  // namespace
}  // namespace nettest
