// AIPlayer: the bot avatar, a room object that the master client creates and simulates. Its
// controller chooses where to go and whom to fight; this avatar walks the navigation mesh,
// aims, fires and poses itself, and tells the controller when it is hit or dies.
#pragma once
#include <string>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/nav/NavMeshHit.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/jobs/Job.h"
#include "game/core/profile/Difficulty.h"

namespace engine {
class NavMeshAgent;
}

namespace game {

class AIController;

class AIPlayer : public NetworkedPlayer {
 public:
  static void Describe(engine::TypeBuilder& t);
  static constexpr const char* botTemplatePath = "Prefabs/AIPlayer";

  // The three values a bot takes from the difficulty at its first frame.
  struct Tuning {
    float aimStrength;
    float healThreshold;
    float fireDelay;
  };
  static Tuning TuningFor(Difficulty difficulty);
  // Read at each use: the body's turn rate (degrees per second) and the grenade retry interval.
  static float TurnRateFor(Difficulty difficulty);
  static void GrenadeIntervalFor(Difficulty difficulty, float& min, float& max);

  float fireDelay = 2;
  engine::Ref<AIController> aiController;
  std::string fakeName;
  engine::Ref<engine::NavMeshAgent> navAgent;
  bool violentOffScreen = false;
  float violentOffScreenStart = 0;
  float fullViolenceTime = 0;
  float violentOffScreenThreshold = 0.5f;
  bool nearRealPeople = false;
  Job easyPauseJob;
  bool easyPause = false;
  float nextCheckForRealPeople = 0;
  float realPeopleSqrDist = 400;
  bool cancelOffMeshLink = false;
  float nextGrenadeThrowTry = 0;
  float nextBestWeaponCheck = 0;
  float pauseFiringUntil = 0;
  float fireIntentStart = -1;
  engine::Vector3 lastOffMeshEndPos;
  engine::Quaternion bodyRotation = engine::Quaternion::identity;
  engine::Vector3 smoothedTarget;
  float smoothSpeed = 0;
  float smoothTimeOffset = 0, smoothPerlinOffset = 0;
  float aimStrength = 1;
  float surfaceCheckCadence = 0.25f;
  float nextSurfaceCheck = 0.25f;
  engine::NavMeshHit surfaceHit;
  engine::Vector3 lastAiPosition;
  engine::Ref<NetworkedPlayer> lastAimBreakTarget;
  std::int32_t numAimBreaks = 0;
  bool aimIsBroken = false;
  float healThreshold = 0.6f;

  // Master client only (null elsewhere); `start` changes nothing.
  static NetworkedPlayer* Create(bool start);

  // Overrides of the avatar's steps.
  void Spawn() override;
  void DieStuff(bool destroy) override;
  void HitCheck(float damage, engine::Vector3 hitPosition, engine::Vector3 hitDirection, std::int32_t shooterId,
                std::int32_t shooterAiNetViewId, double hitTime, double timeStamp) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void PosePlayer() override;
  void OnDestroy() override;
  void OnNetPlayerConnected(const engine::NetPlayer& newPlayer) override;
  void OnMasterClientSwitched(const engine::NetPlayer& newMaster) override;

  // Remote call: the master client destroys the bot for the whole room.
  void Remove();

  // Calls of the avatar and the controller.
  void DoDie();
  bool NeedsGun() const;
  bool ShouldHeal() const { return healthTarget <= healThreshold && healthPacks > 0; }
  bool IsFiring() const;
  void WaitThenDestroy(float waitTime);
  void GetPickups(bool allow);
  void SetDestination(const engine::Vector3& destination);
  void ZeroSmoothedTarget();
  void PauseFiring();

  // Steps of the bot's own frame.
  void CheckForRealPeople();
  void AIMovement();
  void SelectBestWeapon();
  bool Violent();
  bool ViolentOffScreen();
  void TryThrowGrenade();

  engine::Routine CleanUpLoop();
  engine::Routine DestroyLater(float waitTime);

 protected:
  bool IsBot() const override { return true; }
  void TakeSetupName(const std::string& name) override { fakeName = name; }

 private:
  // Takes the agent again and switches its own updating of the object off.
  void TakeAgent(bool enable);
  NetworkedPlayer* Target() const;
  static engine::Routine EasyPauseCycle(engine::Ref<AIPlayer> bot);
};

}  // namespace game
