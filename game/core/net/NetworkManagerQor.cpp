/*
 * Carries a join request from the call to the loaded level. RunJoinRequest puts an online request
 * through a version check that repeats it after the end of the frame, then acts at once or parks
 * it in onConnect and schedules a connect. OnConnectedToMaster joins the lobby, and OnJoinedLobby
 * replays the parked request. A failed random join creates a room, and OnJoinedRoom loads the
 * level given by the room's map property. Failed connections are retried until connectionAttempts
 * reaches its limit.
 */
#include "game/core/net/NetworkManagerQor.h"

#include "engine/core/Debug.h"
#include "engine/core/StringUtil.h"
#include "engine/json/Json.h"
#include "engine/net/NetClient.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/net/ConnectionOverlay.h"
#include "game/core/net/DebugWindow.h"
#include "game/core/net/LevelManager.h"
#include "game/core/net/MenuLink.h"
#include "game/core/settings/ServerSideSettings.h"

namespace game {

using namespace engine;

MF_COMPONENT(NetworkManagerQor);

Ref<NetworkManagerQor> NetworkManagerQor::networkManager;

namespace {

// Both values are static and outlive the manager object, so a reset has to put them back itself.
[[maybe_unused]] const bool reset = FrameHooks::OnReset("room manager", [] {
  NetworkManagerQor::stealthMode = false;
  LevelManager::hostLevel = Level::COUNT;
});

// The global tunables (not the copy in force): what a new room carries.
ServerSideSettings::Settings GlobalSettings() {
  return ServerSideSettings::settings ? *ServerSideSettings::settings : ServerSideSettings::Settings{};
}

// With split set, 0.1 becomes 0.1_AND; Awake splits when cross-play is off.
std::string SplitVersion(const std::string& version, bool split) { return split ? version + "_AND" : version; }

ConnectionOverlay* Overlay() { return ConnectionOverlay::Instance(); }

// Codes for a named room that cannot be entered or made; OnNetJoinRoomFailed answers them with
// random matchmaking instead of an error prompt.
bool IsRoomGoneCode(std::int16_t code) {
  return code == NetErrorCode::GameClosed || code == NetErrorCode::GameDoesNotExist || code == NetErrorCode::GameFull ||
         code == NetErrorCode::GameIdAlreadyExists;
}

}  // namespace

void NetworkManagerQor::Describe(TypeBuilder& t) {
  t.Field("gameVersion", &NetworkManagerQor::gameVersion)
      .Method("JoinRandomGame", &NetworkManagerQor::JoinRandomGameFromButton)
      .Method("DoTutorial", &NetworkManagerQor::DoTutorialFromButton)
      .Method("EnterOfflineMode", &NetworkManagerQor::EnterOfflineModeFromButton)
      .Method("ExitOfflineMode", &NetworkManagerQor::ExitOfflineMode)
      .Method("Disconnect", &NetworkManagerQor::Disconnect);
}

NetClient& NetworkManagerQor::Client() {
  NetworkManagerQor* m = Instance();
  return m ? m->netClient() : net::Client();
}

void NetworkManagerQor::Awake() {
  splitPlayGameVersion = SplitVersion(gameVersion, !ServerSideSettings::CurrentSettings()->crossPlay);
  networkManager = this;
  netClient().settings().backgroundTimeout = backgroundTimeoutSeconds;
}

void NetworkManagerQor::Start() { Object::DontDestroyOnLoad(&gameObject()); }

bool NetworkManagerQor::IsInOfflineMode() { return !stealthMode && Client().offlineMode(); }

void NetworkManagerQor::EnterOfflineMode(bool goStealth) {
  // Set before the disconnect, so a failure callback that follows already finds the new mode:
  // OnConnectionFailure does nothing in stealth.
  stealthMode = goStealth;
  Disconnect();
  netClient().SetOfflineMode(true);
}

void NetworkManagerQor::ExitOfflineMode() {
  if (!netClient().offlineMode()) return;
  stealthMode = false;
  // Offline mode must be off before the delayed connect runs, as Connect returns without an
  // attempt while it is on.
  netClient().SetOfflineMode(false);
  StartCoroutine(WaitThenConnect());
}

void NetworkManagerQor::Connect() {
  NetClient& client = netClient();
  // Offline there is nothing to reach, and an attempt under way or a live connection needs none.
  if (client.offlineMode() || client.state() != NetState::Disconnected) return;
  // Counted before the outcome is known, so OnConnectionFailure sees 1 after the first failed
  // attempt. The version is set before connecting, because OnConnectedToNet drops a connection
  // whose version differs from splitPlayGameVersion.
  ++connectionAttempts;
  client.SetGameVersion(splitPlayGameVersion);
  client.Connect();
}

void NetworkManagerQor::Disconnect() { netClient().Disconnect(); }

void NetworkManagerQor::SplitPlay(bool split) {
  splitPlayGameVersion = SplitVersion(gameVersion, split);
  NetClient& client = netClient();
  // Only a service connection has a version to correct; offline mode is left alone.
  if (client.connected() && !client.offlineMode() && !client.inRoom() && client.gameVersion() != splitPlayGameVersion) {
    // No reconnect is started here; a later Connect uses the new version text.
    Disconnect();
    client.SetGameVersion(splitPlayGameVersion);
  }
}

void NetworkManagerQor::WaitForSecondsThenConnect(float waitTime) {
  // At most one delayed connect is pending, so repeated failures or requests do not pile up
  // attempts.
  waitConnectJob.Kill();
  Ref<NetworkManagerQor> self(this);
  // The lambda captures nothing and gets its data as parameters: these are copied into the
  // coroutine frame, while captures would die with the temporary closure at the end of this
  // statement. The Ref is tested after the wait, as the manager may be gone by then.
  waitConnectJob = Job([](Ref<NetworkManagerQor> self, float wait) -> Routine {
    co_await Seconds{wait};
    if (NetworkManagerQor* m = self.get()) m->Connect();
  }(self, waitTime));
}

Routine NetworkManagerQor::WaitThenConnect() {
  co_await EndOfFrame{};
  Connect();
}

Routine NetworkManagerQor::CheckVersionThen(std::function<void()> /*onFound*/, std::function<void()> onNotFound) {
  co_await EndOfFrame{};
  if (onNotFound) onNotFound();
}

// The action is taken by value because it has to outlive the caller's own copy during the wait.
Routine NetworkManagerQor::WaitThenDo(float waitTime, std::function<void()> action) {
  co_await Seconds{waitTime};
  if (action) action();
}

// Started before the end of a frame, the first wait ends with that frame and the second with the
// next, so messages stay held for one more whole frame after the load was asked for.
Routine NetworkManagerQor::WaitThenUnpauseMessageQueue() {
  co_await EndOfFrame{};
  co_await EndOfFrame{};
  UnpauseMessageQueue();
}

Routine NetworkManagerQor::MasterPrint() {
  for (;;) {
    co_await Seconds{3};
    if (NetPlayer master = netClient().masterClient()) DebugWindow::PrintMessage(Str("MASTER ", master.name()));
  }
}

void NetworkManagerQor::PauseMessageQueue() {
  if (Client().isMessageQueueRunning()) Client().SetMessageQueueRunning(false);
}

void NetworkManagerQor::UnpauseMessageQueue() {
  if (!Client().isMessageQueueRunning()) Client().SetMessageQueueRunning(true);
}

// True tells the caller to stop, because the request will come back through `again`. At the end of
// the frame onNotFound repeats it at once or, if stealth is on by then, leaves offline mode first
// and repeats it 0.1 s later. The repeat has ignoreStealthMode set, so its own check returns false
// and the request cannot circle here.
bool NetworkManagerQor::CheckVersionFirst(bool ignoreStealthMode, const std::function<void()>& again) {
  if (ignoreStealthMode || netClient().offlineMode()) return false;
  Ref<NetworkManagerQor> self(this);
  // These lambdas run after this call has returned, so they copy `again` and hold the manager by a
  // Ref that they test before use.
  auto later = [self, again] {
    if (NetworkManagerQor* m = self.get()) m->StartCoroutine(m->WaitThenDo(0.1f, again));
  };
  auto onFound = [self, later] {
    if (NetworkManagerQor* m = self.get()) m->EnterOfflineMode(true);
    later();
  };
  auto onNotFound = [self, again, later] {
    NetworkManagerQor* m = self.get();
    if (!m) return;
    if (stealthMode) {
      m->ExitOfflineMode();
      later();
    } else {
      again();
    }
  };
  StartCoroutine(CheckVersionThen(onFound, onNotFound));
  return true;
}

void NetworkManagerQor::ShowJoiningPrompt() {
  ConnectionOverlay* overlay = Overlay();
  if (!overlay) return;
  if (IsInOfflineMode()) overlay->ShowLoadingPrompt();
  else overlay->ShowConnectingPrompt();
}

void NetworkManagerQor::RunJoinRequest(const std::string& debugLine, bool ignoreStealthMode, bool lobbyFirst,
                                       const std::function<void(bool)>& again, const std::function<void()>& act) {
  DebugWindow::PrintMessage(debugLine);
  // When the check takes over, the attempt count, the lobby and the prompt are still untouched;
  // the repeated request deals with them.
  if (CheckVersionFirst(ignoreStealthMode, [again] { again(true); })) return;
  NetClient& client = netClient();
  connectionAttempts = 0;
  if (lobbyFirst && !client.insideLobby()) client.JoinLobby();
  ShowJoiningPrompt();
  // Stealth is tested by itself because IsInOfflineMode reports false in stealth mode.
  if (stealthMode || IsInOfflineMode() || client.connectedAndReady()) {
    if (!lobbyFirst && !client.insideLobby()) client.JoinLobby();
    act();
    return;
  }
  // There is one slot, so a newer request replaces one still waiting. The replay passes false and
  // therefore goes through the version check again.
  onConnect = [again] { again(false); };
  WaitForSecondsThenConnect(0.5f);
}

void NetworkManagerQor::JoinRandomGame(bool ignoreStealthMode) {
  Ref<NetworkManagerQor> self(this);
  RunJoinRequest(
      Str("JoinRandomGame ", ignoreStealthMode ? "true" : "false"), ignoreStealthMode, false,
      [self](bool ignore) {
        if (self) self->JoinRandomGame(ignore);
      },
      [this] {
        // Offline there is no search for rooms; the failed-join path is called directly and
        // creates one.
        if (netClient().offlineMode()) OnNetRandomJoinFailed();
        else netClient().JoinRandomRoom();
      });
}

void NetworkManagerQor::JoinGame(std::string name, bool ignoreStealthMode) {
  Ref<NetworkManagerQor> self(this);
  // The `again` lambda may be stored, so it copies the name and holds a Ref. The `act` lambda runs
  // before RunJoinRequest returns, so it can use this and refer to the name.
  RunJoinRequest(
      Str("JoinGame ", name, " ", ignoreStealthMode ? "true" : "false"), ignoreStealthMode, false,
      [self, name](bool ignore) {
        if (self) self->JoinGame(name, ignore);
      },
      [this, &name] {
        if (netClient().offlineMode()) OnNetRandomJoinFailed();
        else netClient().JoinRoom(name);
      });
}

void NetworkManagerQor::DoTutorial(bool ignoreStealthMode) {
  Ref<NetworkManagerQor> self(this);
  RunJoinRequest(
      Str("DoTutorial ", ignoreStealthMode ? "true" : "false"), ignoreStealthMode, true,
      [self](bool ignore) {
        if (self) self->DoTutorial(ignore);
      },
      [this] { CreateRoom(TutorialRoomOptions(netClient().playerName())); });
}

RoomOptions NetworkManagerQor::MatchmakingRoomOptions(const std::string& creator) {
  const ServerSideSettings::Settings global = GlobalSettings();
  RoomOptions o;
  o.isOpen = true;
  o.isVisible = true;
  o.maxPlayers = global.maxPlayers;
  // Stored as int32, the exact type OnJoinedRoom looks up. HostLevel uses up a preset, so building
  // the options twice may give two different maps.
  o.customRoomProperties.Set("map", static_cast<std::int32_t>(LevelManager::HostLevel()));
  o.customRoomProperties.Set("settings", NetValue(json::Write(global)));
  o.customRoomProperties.Set("creator", NetValue(creator));
  // Join prompts read the creator from rooms in the lobby's list, so this property has to be
  // published there.
  o.customRoomPropertiesForLobby = {"creator"};
  return o;
}

RoomOptions NetworkManagerQor::TutorialRoomOptions(const std::string& creator) {
  RoomOptions o;
  o.isOpen = false;
  o.isVisible = false;
  o.maxPlayers = 1;
  o.customRoomProperties.Set("map", static_cast<std::int32_t>(Level::TUTORIAL));
  o.customRoomProperties.Set("settings", NetValue(json::Write(GlobalSettings())));
  o.customRoomProperties.Set("creator", NetValue(creator));
  o.customRoomPropertiesForLobby = {"creator"};
  return o;
}

void NetworkManagerQor::CreateRoom(const RoomOptions& options) {
  // Stored before the room is asked for, because OnJoinedRoom reads these in offline mode and must
  // find the ones of this room.
  offlineCustomProperties = options.customRoomProperties;
  netClient().CreateRoom("", options);
}

void NetworkManagerQor::OnNetRandomJoinFailed(const NetFailure& /*codeAndMsg*/) { OnNetRandomJoinFailed(); }

void NetworkManagerQor::OnNetRandomJoinFailed() {
  DebugWindow::PrintMessage("OnNetRandomJoinFailed");
  CreateRoom(MatchmakingRoomOptions(netClient().playerName()));
}

void NetworkManagerQor::OnConnectedToNet() {
  DebugWindow::PrintMessage("OnConnectedToNet");
  connectionAttempts = 0;
  NetClient& client = netClient();
  Debug::Log("GameVersion " + client.gameVersion());
  // SplitPlay corrects only a live connection, so a version changed while an attempt was under way
  // is caught here.
  if (client.connected() && !client.inRoom() && client.gameVersion() != splitPlayGameVersion) {
    Disconnect();
    client.SetGameVersion(splitPlayGameVersion);
  }
}

void NetworkManagerQor::OnConnectedToMaster() {
  DebugWindow::PrintMessage("OnConnectedToMaster");
  netClient().JoinLobby();
}

void NetworkManagerQor::OnJoinedLobby() {
  DebugWindow::PrintMessage("OnJoinedLobby");
  if (!onConnect) return;
  // Moved out and cleared before the call, because the request may park a new onConnect that
  // clearing afterwards would wipe. The explicit null is needed as a moved-from std::function has
  // no specified content.
  std::function<void()> request = std::move(onConnect);
  onConnect = nullptr;
  request();
}

void NetworkManagerQor::OnDisconnectedFromNet() { DebugWindow::PrintMessage("OnDisconnectedFromNet"); }

void NetworkManagerQor::OnLeftRoom() { DebugWindow::PrintMessage("OnLeftRoom"); }

void NetworkManagerQor::OnConnectionFail(DisconnectCause /*cause*/) {
  DebugWindow::PrintMessage("OnConnectionFail");
  OnConnectionFailure();
}

void NetworkManagerQor::OnFailedToConnectToNet(DisconnectCause /*cause*/) {
  DebugWindow::PrintMessage("OnFailedToConnectToNet");
  OnConnectionFailure();
}

void NetworkManagerQor::OnConnectionFailure() {
  if (stealthMode) return;
  if (connectionAttempts >= maxConnectionAttempts) {
    if (ConnectionOverlay* overlay = Overlay()) overlay->ShowConnectivityPrompt();
    return;
  }
  // The wait grows with the count: 0.5 s after the first failure and 1 s after the second, while
  // the third shows the connectivity prompt instead. A connection lost after OnConnectedToNet
  // reset the count to 0 is retried with no delay.
  WaitForSecondsThenConnect(static_cast<float>(connectionAttempts) * 0.5f);
}

void NetworkManagerQor::OnNetJoinRoomFailed(const NetFailure& codeAndMsg) { OnNetJoinRoomFailed(codeAndMsg.code); }

void NetworkManagerQor::OnNetJoinRoomFailed(std::optional<std::int16_t> code) {
  DebugWindow::PrintMessage("OnNetJoinRoomFailed");
  if (code && IsRoomGoneCode(*code)) {
    JoinRandomGame(false);
    return;
  }
  // A failure without a code is shown as -1.
  if (ConnectionOverlay* overlay = Overlay()) overlay->ShowJoinFailPrompt(code ? *code : -1);
}

void NetworkManagerQor::OnNetCreateRoomFailed(const NetFailure& codeAndMsg) { OnNetCreateRoomFailed(codeAndMsg.code); }

// OnJoinedRoom also comes here when a room has no usable map, so the client may really be in a
// room and has to leave it before the menu opens.
void NetworkManagerQor::OnNetCreateRoomFailed(std::optional<std::int16_t> code) {
  DebugWindow::PrintMessage("OnNetCreateRoomFailed");
  netClient().LeaveRoom();
  OpenStartMenu();
  if (ConnectionOverlay* overlay = Overlay()) overlay->ShowJoinFailPrompt(code ? *code : -1);
}

void NetworkManagerQor::OnJoinedRoom() {
  DebugWindow::PrintMessage("OnJoinedRoom");
  const RoomInfo* room = netClient().room();
  // A local copy, because the map and settings pointers below point into it. With no room it is
  // empty, which leads to the failure path.
  const NetProperties props = IsInOfflineMode() ? offlineCustomProperties
                                                : (room ? room->customProperties : NetProperties{});
  // A "map" of any other type than int32 counts as missing.
  const std::int32_t* map = props.Get<std::int32_t>("map");
  if (!map) {
    OnNetCreateRoomFailed(std::nullopt);
    return;
  }
  // The order matters: messages are held before the scene changes, and the room's settings are
  // adopted before the load so that the new scene starts with them.
  PauseMessageQueue();
  if (const std::string* settings = props.Get<std::string>("settings"))
    ServerSideSettings::ParseRoomSettings(*settings);
  // The number is not checked here; one outside the enum reaches the default case of LoadLevel,
  // which leaves the room.
  LevelManager::LoadLevel(static_cast<Level>(*map));
  StartCoroutine(WaitThenUnpauseMessageQueue());
}

}  // namespace game
