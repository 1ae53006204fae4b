// AIController: a bot's decision maker, a state machine of thirteen named states whose entries
// start polling routines as jobs. It chooses targets, pickups and destinations; the bot avatar
// walks, aims and fires.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/bots/SimpleFSM.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class AIPlayer;
class NetworkedPlayer;
class WorldPickup;

class AIController : public SimpleFSM {
 public:
  static void Describe(engine::TypeBuilder& t);

  // Half extents of the world-aligned box the bot looks around in.
  static constexpr float perceptionX = 10.5f, perceptionY = 2, perceptionZ = 6;
  static constexpr int recentHitCount = 10;

  engine::Ref<AIPlayer> aiPlayer;
  std::int32_t targetMask = 0;
  std::int32_t pickupsMask = 0;
  engine::Ref<NetworkedPlayer> target;
  engine::Ref<WorldPickup> targetPickup;

  State idleState{"idle"};
  State wanderState{"wander"};
  State attackState{"attacking"};
  State retreatState{"retreating"};
  State fleeState{"fleeing"};
  State lootState{"looting"};
  State deadState{"dead"};
  State healState{"healing"};
  State lootGunState{"looting gun"};
  State centerState{"centering"};
  State postLootState{"post looting"};
  State pushState{"pushing"};
  State berzerkState{"berzerking"};

  float lastHit = 0;
  float lastTargetChange = 0;
  float preferredDistance = 0;
  std::array<float, recentHitCount> recentHitTimes{};
  std::int32_t hitTimeIndex = 0;
  bool doesFlee = false;
  bool doesRetreat = false;
  float definitionOfRecent = 0;
  float fleeThreshold = 0;
  float lastShootTime = 0;
  State* returnState = nullptr;
  bool conservativeZonePlayer = false;
  float lootiness = 0;
  float nextFlee = 0;
  bool pickingUp = false;

  // Targeting and the avatar's calls.
  void SetTarget(NetworkedPlayer* newTarget, bool force);
  void ClearTarget() { SetTarget(nullptr, false); }
  void Hit(NetworkedPlayer* hitter);
  void Berzerk();
  void Die() { SetState(&deadState); }
  void KillAllJobs();
  static engine::Vector3 FilteredPosition(const engine::Vector3& position, bool safeZoneOnly);
  // No rifle, shotgun or SMG with ammunition left (the pistol does not count).
  bool NeedsGun() const;
  // The post-loot wait and the heal poll period of the current difficulty.
  static float PostLootWait();
  static float HealPollPeriod();

  // Generic routines.
  engine::Routine DoPeriodically(float minPeriod, float maxPeriod, std::function<void()> onPeriod);
  engine::Routine WaitThenDo(float waitTime, std::function<void()> action);
  engine::Routine MovementFailsafe();
  engine::Routine WatchForTargets(std::function<void()> onComplete);
  engine::Routine AntiPosse();

  // Wandering, looting and healing.
  engine::Routine Wander();
  engine::Routine Center();
  engine::Routine KeepInPlayZone();
  engine::Routine LookForPickups(bool findGun);
  engine::Routine Loot();
  engine::Routine HealIfNecessary();
  engine::Routine Heal();

  // Fighting, retreating, fleeing, pushing and berserking.
  engine::Routine KeepPreferredDistance();
  engine::Routine CloseDistance();
  engine::Routine KeepAwayFromTarget();
  engine::Routine PushIfNecessary();
  engine::Routine Flee();
  engine::Routine GoBerzerk();
  engine::Routine BerzerkDistance();

  // Living avatars other than the bot in the perception box, one entry each, in overlap order.
  std::vector<NetworkedPlayer*> AvatarsInView() const;
  // Pickups in the perception box, one entry each, in overlap order.
  std::vector<WorldPickup*> PickupsInView() const;

  void OnEnable() override;
  void OnDestroy() override;

 protected:
  void EnterState(State* stateEntered) override;
  void ExitState(State* stateExited) override;

 private:
  // Adds a started job of the routine to the current state (none without a current state).
  void StartJob(engine::Routine routine);
  void PushWatcherRule();
  bool FlightTest() const;
  void WanderSighting();
  void LootingSighting();
  void CenteringSighting();
  void PostLootingSighting();
  engine::Routine HoldDistance(bool fixedDistance);
  engine::Vector3 Position() const;
  static engine::Vector3 RandomHeading();

  // What the controller asks of the bot's body.
  void GoTo(const engine::Vector3& destination);
  void ResetAim();
  bool NearRealPeople() const;
  float HealThreshold() const;
  bool AgentFree() const;
};

}  // namespace game
