// UIManager: the in-match HUD at its least: the players-left counter with the end of a match
// that has one combatant left, the kill feed's queue, the matchmaking countdown and the
// bad-connection sign; its panels and drawing are still to come.
#pragma once
#include <string>
#include <vector>

#include "engine/net/NetBehaviour.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"

namespace engine {
class TypeBuilder;
}

namespace game {

struct ScoreboardEntry;

class UIManager : public engine::NetBehaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  // Game time of the last change on the matchmaking panel.
  static inline double lastMatchmakingChange = -1000;
  static inline engine::Ref<UIManager> instance;
  static UIManager* Instance() { return instance.get(); }

  // What the HUD shows, for its drawing and for tests.
  std::string playersLeftText;
  std::vector<std::string> feed;
  float countdownTime = -1;
  float countdownTotal = 0;
  bool pingWarningShown = false;
  bool gameplayUiShown = true;

  // Remote calls: a kill line and a zone-elimination line.
  void ReportKill(std::string killerName, std::string killeeName);
  void ReportBoundsDeath(std::string playerName);

  void UpdateCountdownTimer(float time, float totalTime);
  void RefreshPlayerList(const std::vector<ScoreboardEntry>& scores);
  void ShowHidePingWarning(int ping);
  void HideGameplayUI() { gameplayUiShown = false; }
  void EndGameButtonClicked();

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine EndAfter(float seconds);
  bool endScheduled_ = false;
};

}  // namespace game
