// MissionSlot: one slot's view on the missions panel: which state its mission is in (offered,
// active, completed, claimed), its goal, progress, reward and time left, and its accept and claim
// buttons.
#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/progression/missions/MissionsManager.h"

namespace engine {
class GameObject;
class Image;
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class MissionSlot : public engine::Behaviour {
 public:
  // The mission slot shown (stored as "slot"; the object's own slot() is the engine's handle).
  std::int32_t missionSlot = 0;
  engine::Ref<engine::GameObject> waitingState, availableState, activeState, completedState;
  std::vector<engine::Ref<engine::Text>> goalTexts;
  std::vector<engine::Ref<engine::Text>> timerTexts;
  engine::Ref<engine::Image> progressBar;
  engine::Ref<engine::Text> progressText;
  std::vector<engine::Ref<engine::Text>> rewardTexts;
  std::vector<engine::Ref<engine::GameObject>> coinIcons, gemIcons;
  engine::Ref<engine::Text> startReward;
  MissionsManager::MissionPtr mission;
  std::string lastTimerText;

  // Shows the mission, first replacing it (and any replacement) whose time is up.
  void Populate(MissionsManager::MissionPtr m);
  // The accept button: starts the mission, stores it at once and pays the accept bonus.
  void StartMission();
  // The claim button: pays the reward once.
  void ClaimReward();
  void UpdateTimer();

  static void Describe(engine::TypeBuilder& t);

 private:
  enum class Shown { NONE, WAITING, AVAILABLE, ACTIVE, COMPLETED };
  void Show(Shown state);
  void ShowGoal();
  void ShowProgress();
  void ShowReward();
  Shown shown_ = Shown::NONE;
};

}  // namespace game
