// TutorialManager: the tutorial's match controller. It keeps the base's room, scoreboard, avatar
// and HUD machinery and replaces the match timeline with a script of thirteen actions run by
// timers, task reports and the prompts' controls, then leaves into a match or the start menu.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/match/MatchManager.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class TutorialManager : public MatchManager {
 public:
  static void Describe(engine::TypeBuilder& t);

  // Scene data: the prompts, the SMG hint's animator, the players counter and the transforms.
  engine::Ref<engine::GameObject> prompt1, prompt2, prompt3, prompt4, prompt5, prompt5_a, prompt5_b, prompt6;
  engine::Ref<engine::Animator> smgAnimator;
  engine::Ref<engine::GameObject> playerCounter;
  engine::Ref<engine::Transform> startPosition, zoneStartPosition, lootOrigin, lootForward, lootRight;
  engine::Ref<engine::GameObject> firstTutObj, otherTutObj;

  static inline engine::Ref<TutorialManager> tutorialManager;
  std::int32_t tutorialStep = 0;
  float totalMoveDist = 0;
  std::int32_t totalPickups = 0;
  float totalShootTime = 0;
  bool playedEndSound = false;

  static constexpr int kLastStep = 12;
  static constexpr int kNumBots = 4;
  static constexpr int kLootDrops = 50;
  static constexpr float kLootPause = 0.05f;

  // The running tutorial's controller, or null outside the tutorial.
  static TutorialManager* Current() { return tutorialManager.get(); }

  // Runs script action `step` when it is the next one; anything else is a stale call.
  void AdvanceTutorial(int step);
  void PlayerMoved(float dist);
  void PlayerShot(float deltaTime);
  void PlayerPickedUpSMG();
  void PlayerPickedUpArmor();
  bool ShouldDoPlayZone() const { return tutorialStep > 10; }
  // Leaves the room and the tutorial once; later calls do nothing.
  void QuitTutorial(bool goPlay);
  void OnDisconnectedFromNet() override;

  engine::Routine StartMatch(float timeToStart, float totalTime) override;
  void OnAILeft(AIPlayer* aiPlayer) override;
  void EndMatch() override;

  // The loot rectangle's point (x, y) on the mesh; the unsampled point when the mesh has none.
  engine::Vector3 NormalizedPositionToWalkablePosition(engine::Vector2 normalizedPosition) const;

  void Awake() override;
  void Start() override;
  void Update() override {}
  void OnDestroy() override;

 private:
  engine::Routine WaitThenDo(float waitTime, std::function<void()> action);
  // A timer that advances to `step` if the script still waits for it.
  void StepTimer(float waitTime, int step);
  engine::Routine DropTutorialLoot();
  void DropOneLoot(int ammoPerGun);
  // Up to `count` pickups around the local avatar (SMGs, or armour when `armour`).
  void DropAroundPlayer(bool armour, int count);
  // Withdraws and deactivates every shown pickup (guns only when `gunsOnly`).
  void ClearPickups(bool gunsOnly);
  void ReleaseBots();
  static engine::Routine WaitThenJoinRandomGame();
  static engine::Routine WaitThenOpenStartMenu();

  bool quit_ = false;
};

}  // namespace game
