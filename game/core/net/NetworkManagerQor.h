// NetworkManagerQor: the persistent connection and room manager between the game and the room
// client: the game version texts, online, offline and stealth modes, random and named
// matchmaking, the matchmaking and tutorial rooms with their properties, and the level load on
// joining a room (messages paused, the room's tunables adopted, the scene loaded, messages
// resumed two end-of-frames later).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/net/NetBehaviour.h"
#include "engine/net/NetValue.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/core/jobs/Job.h"

namespace engine {
class NetClient;
struct RoomOptions;
class TypeBuilder;
}  // namespace engine

namespace game {

class NetworkManagerQor : public engine::NetBehaviour {
 public:
  static constexpr int maxConnectionAttempts = 3;
  static inline const std::string defaultGameVersion = "0.1";
  static constexpr float backgroundTimeoutSeconds = 3;

  std::string gameVersion = defaultGameVersion;
  // The properties of the room this client asked to create last (used in place of the room's
  // own when it is joined in offline mode).
  engine::NetProperties offlineCustomProperties;
  bool wasOnlinePriorToTutorial = false;
  // Connection attempts since the last reset: each Connect counts one.
  std::int32_t connectionAttempts = 0;
  // A request to repeat once the client has joined the lobby.
  std::function<void()> onConnect;
  Job waitConnectJob;
  std::string splitPlayGameVersion;

  static inline bool stealthMode = false;
  static engine::Ref<NetworkManagerQor> networkManager;

  static NetworkManagerQor* Instance() { return networkManager.get(); }
  // The manager's room client, or the current one before the manager exists.
  static engine::NetClient& Client();

  const std::string& GameVersion() const { return gameVersion; }
  // False in stealth mode; otherwise the client's offline mode.
  static bool IsInOfflineMode();
  void EnterOfflineMode(bool goStealth);
  // Back online and a connection asked for; only from offline mode.
  void ExitOfflineMode();
  // One connection attempt (the client's version set first); without a service it fails,
  // which the failure callbacks hear at the next dispatch.
  void Connect();
  void Disconnect();
  void JoinRandomGame(bool ignoreStealthMode);
  void JoinGame(std::string name, bool ignoreStealthMode);
  void DoTutorial(bool ignoreStealthMode);
  void SplitPlay(bool split);
  // Kills the pending delayed connect and starts one `waitTime` seconds from now.
  void WaitForSecondsThenConnect(float waitTime);

  engine::Routine WaitThenConnect();
  // The version check: at the end of the frame the not-found path runs (nothing is ever found).
  engine::Routine CheckVersionThen(std::function<void()> onFound, std::function<void()> onNotFound);
  engine::Routine WaitThenDo(float waitTime, std::function<void()> action);
  engine::Routine WaitThenUnpauseMessageQueue();
  engine::Routine MasterPrint();
  static void PauseMessageQueue();
  static void UnpauseMessageQueue();

  // The room options and properties of a new matchmaking room (open, visible, the tunables'
  // maximum, a drawn level) and of the tutorial room (closed, invisible, one player, level 4).
  static engine::RoomOptions MatchmakingRoomOptions(const std::string& creator);
  static engine::RoomOptions TutorialRoomOptions(const std::string& creator);

  void OnConnectedToNet() override;
  void OnConnectedToMaster() override;
  void OnJoinedLobby() override;
  void OnDisconnectedFromNet() override;
  void OnLeftRoom() override;
  void OnConnectionFail(engine::DisconnectCause cause) override;
  void OnFailedToConnectToNet(engine::DisconnectCause cause) override;
  void OnNetJoinRoomFailed(const engine::NetFailure& codeAndMsg) override;
  // A join by name failed with this code, or without one (nullopt: an empty list).
  void OnNetJoinRoomFailed(std::optional<std::int16_t> code);
  void OnNetJoinRoomFailed() { OnNetRandomJoinFailed(); }
  void OnNetRandomJoinFailed(const engine::NetFailure& codeAndMsg) override;
  // No room to join at random: creates a matchmaking room.
  void OnNetRandomJoinFailed();
  void OnNetCreateRoomFailed(const engine::NetFailure& codeAndMsg) override;
  void OnNetCreateRoomFailed(std::optional<std::int16_t> code);
  void OnJoinedRoom() override;

  static void Describe(engine::TypeBuilder& t);
  void Awake() override;
  void Start() override;

 private:
  // The version check, then `again` (the request with ignoreStealthMode set), as the
  // request operations all start; false when the request goes on at once.
  bool CheckVersionFirst(bool ignoreStealthMode, const std::function<void()>& again);
  // The shape of the three join requests: the debug line; the version check, after which the
  // request comes `again` with the check skipped; a fresh attempt count and the joining prompt;
  // then `act` when the client can (stealth, offline, or connected and ready), else `again`
  // once a connection reaches the lobby. The lobby is joined first when `lobbyFirst`, else
  // just before acting.
  void RunJoinRequest(const std::string& debugLine, bool ignoreStealthMode, bool lobbyFirst,
                      const std::function<void(bool)>& again, const std::function<void()>& act);
  void ShowJoiningPrompt();
  void OnConnectionFailure();
  void CreateRoom(const engine::RoomOptions& options);
  // The no-argument form of the operations buttons call by name.
  void JoinRandomGameFromButton() { JoinRandomGame(false); }
  void DoTutorialFromButton() { DoTutorial(false); }
  void EnterOfflineModeFromButton() { EnterOfflineMode(false); }
};

}  // namespace game
