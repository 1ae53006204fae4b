// MatchManager: the match controller of a match scene: the avatar registry, the match-start
// routine that the master client decides (countdown, bots, loot pacing, closing the room, the
// spawn command), the recovery checks, the master switch, resurrect, the state stream, the end
// of the match on this client, and the replicated scoreboard with its kill and zone-death reports.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/NetBehaviour.h"
#include "engine/net/NetListener.h"
#include "engine/net/NetPlayer.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/core/jobs/Job.h"
#include "game/match/ScoreboardEntry.h"

namespace engine {
class GameObject;
class Text;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class AIPlayer;
class Arena;
class NetworkedPlayer;

enum class KillType : std::int32_t {
  AI_Shot = 0,
  AI_Ricochet = 1,
  AI_Telefrag = 2,
  Player_Shot = 3,
  Player_Ricochet = 4,
  Player_Telefrag = 5
};

class MatchManager : public engine::NetBehaviour, public engine::NetObserved {
 public:
  static void Describe(engine::TypeBuilder& t);

  ScoreboardEntry _myScore;
  engine::Ref<Arena> arena;
  engine::Ref<engine::GameObject> inputManager;
  engine::Ref<engine::GameObject> gameplayCanvas;
  engine::Ref<engine::Text> playersText, numPlayersText, botsText, numBotsText, gameText;
  engine::Ref<engine::Transform> joinLeavePanel;
  engine::Ref<engine::Text> joinLeaveEntry;
  std::vector<ScoreboardEntry> scoreboardEntries;
  std::vector<ScoreboardEntry> deadPlayers;
  std::int32_t numRealPlayers = 0;
  std::int32_t numFakePlayers = 0;
  double startTime = 0;
  bool registeredStartMatch = false;
  double nextPlayerListRefresh = 0;
  Job startMatchJob;
  bool matchStarted = false;
  std::int32_t totalPlayers = 0;
  std::int32_t lootDropped = 0;
  engine::NetPlayer lastMaster;
  bool hasLeftMatch = false;
  // Kills (self-kills aside) and zone deaths reported in this match.
  std::int32_t killsReported = 0;
  std::int32_t zoneDeaths = 0;
  // How this client's match ended: "death", "lastStanding", "notSpawned", "left", or the tutorial's
  // "tutorialDone"; empty while it runs.
  std::string endedBy;
  // Match time at the spawn command (for the summary's seconds); negative before it.
  double matchStartTime = -1;

  static inline bool isInTutorial = false;
  static inline engine::Ref<MatchManager> matchManager;
  static MatchManager* Instance() { return matchManager.get(); }
  static bool InGame() { return Instance() && Instance()->matchStarted; }
  // The matchmaking wait in seconds (the settings' offline or online length).
  static float StartTimerLength();

  // Avatars.
  int NumAiPlayers() const;
  void AddNetworkedPlayer(NetworkedPlayer* p);
  void RemoveNetworkedPlayer(NetworkedPlayer* p);
  const std::vector<engine::Ref<NetworkedPlayer>>& NetworkedPlayers() const { return networkedPlayers_; }
  const std::vector<engine::Ref<NetworkedPlayer>>& networkedPlayers() const { return networkedPlayers_; }
  void ForceMatchStarted() { matchStarted = true; }
  void CloseRoom();
  bool MatchStarted() const { return matchStarted; }
  int TotalPlayers() const { return totalPlayers; }
  bool GameHasEnded() const { return hasLeftMatch; }
  void CreateAIs(int numAIs, bool start);
  bool MyScore(ScoreboardEntry& myScore) const {
    myScore = _myScore;
    return true;
  }
  void PrintScoreboard() const {}

  // The match-start routine, not yet running (RegisterStartMatch runs it).
  virtual engine::Routine StartMatch(float waitTime, float totalTime);
  virtual void OnAILeft(AIPlayer* aiPlayer);
  virtual void EndMatch();
  void Freeze();
  void CleanUp();
  void LeaveEarly();

  // Scoreboard.
  const std::vector<ScoreboardEntry>& ScoresList() const { return scoreboardEntries; }
  int RemainingPlayers() const { return static_cast<int>(scoreboardEntries.size()); }
  void SortScores();
  void UpdatePlayerCounts();

  // Remote calls.
  void RegisterStartMatch(float timeToStart, float totalTime);
  void DeclareArrival(engine::NetPlayer newPlayer);
  void UpdateMatchScoreboard(std::int32_t scoreboardOp, engine::NetPlayer player, std::int32_t playerAiNetViewId,
                             std::int32_t xp, std::int32_t kills, std::int32_t deaths);
  void ReportPing(engine::NetPlayer player, std::int32_t playerAiNetViewId, std::int32_t ping,
                  std::int32_t performanceRating);
  void ReportKill(engine::NetPlayer killer, std::int32_t killerAiNetViewId, engine::NetPlayer killee,
                  std::int32_t killeeAiNetViewId, std::int32_t killType);
  void ReportBoundsDeath(engine::NetPlayer player, std::int32_t aiNetViewId);
  void ReportDeath(engine::NetPlayer player, std::int32_t aiNetViewId);
  void IncrementXP(engine::NetPlayer player, std::int32_t playerAiNetViewId, std::int32_t xp);
  void UpdatePerformanceRating(engine::NetPlayer player, std::int32_t performanceRating);
  void ResetMatchScoreboard();

  // Networking notifications and the state stream.
  void OnNetPlayerConnected(const engine::NetPlayer& newPlayer) override;
  void OnNetPlayerDisconnected(const engine::NetPlayer& player) override;
  void OnMasterClientSwitched(const engine::NetPlayer& newMaster) override;
  void OnNetSerializeView(engine::NetStream& stream, const engine::NetMessageInfo& info) override;

  // One master-switch check: the counter of consecutive wins after it (the caller acts at 3).
  struct SwitchCheck {
    bool decided;  // false when the rows gave no comparison; the counter stays
    bool won;
  };
  SwitchCheck CheckMasterSwitch() const;
  // Consecutive won checks so far.
  int LoopsAsBestCandidate() const { return loopsAsBestCandidate_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 protected:
  template <class... A>
  void SendAll(const char* method, const A&... args);
  void RefreshHud();
  void Flush();

 private:
  void DropOne(int totalDrops, int lootAreaCount);
  void SpawnEveryone();
  int BotObjectCount() const;
  // The avatar's own count of its kills, on every client.
  void CountKillOnAvatar(const engine::NetPlayer& killer, int killerId);
  void AddToDeadList(const engine::NetPlayer& p, int id);
  void ShowJoinLine(const engine::NetPlayer& p, float lifetime);
  bool SomeOtherNonMaster(bool lowerId) const;
  engine::Routine Arrival();
  engine::Routine PingReport(float period);
  engine::Routine MasterSwitch();
  engine::Routine ResurrectCheck();

  std::vector<engine::Ref<NetworkedPlayer>> networkedPlayers_;
  // Every start routine registered, so none outlives this object.
  std::vector<Job> startJobs_;
  int loopsAsBestCandidate_ = 0;
};

}  // namespace game
