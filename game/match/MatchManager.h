// MatchManager: the match controller of a match scene. This holds what the avatar calls of it:
// the avatar registry, the matchmaking wait, the spawn command at its end, closing the room and
// ending the match; the rest of the match flow (bots, loot, recovery) is still to come.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/net/NetPlayer.h"

#include "engine/net/NetBehaviour.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class Arena;
class NetworkedPlayer;

class MatchManager : public engine::NetBehaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::Ref<Arena> arena;
  engine::Ref<engine::GameObject> inputManager;
  bool matchStarted = false;
  bool matchEnded = false;

  static inline bool isInTutorial = false;
  static inline engine::Ref<MatchManager> matchManager;
  static MatchManager* Instance() { return matchManager.get(); }

  // The matchmaking wait in seconds (the settings' offline or online length).
  static float StartTimerLength();

  void AddNetworkedPlayer(NetworkedPlayer* p);
  void RemoveNetworkedPlayer(NetworkedPlayer* p);
  const std::vector<engine::Ref<NetworkedPlayer>>& networkedPlayers() const { return networkedPlayers_; }
  void ForceMatchStarted() { matchStarted = true; }
  // Closes the room to newcomers (nothing offline).
  void CloseRoom();
  // Ends this client's match: the controls go off.
  virtual void EndMatch();

  // The kill and zone-death reports (to all). Until the scoreboard exists a kill only counts
  // on the killer's avatar; a self-kill counts nothing.
  void ReportKill(engine::NetPlayer killer, std::int32_t killerAiNetViewId, engine::NetPlayer killee,
                  std::int32_t killeeAiNetViewId, std::int32_t killType);
  void ReportBoundsDeath(engine::NetPlayer, std::int32_t) {}

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine StartMatch(float waitTime);
  std::vector<engine::Ref<NetworkedPlayer>> networkedPlayers_;
};

}  // namespace game
