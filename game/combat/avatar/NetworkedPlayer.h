// NetworkedPlayer: the networked avatar of every combatant: its creation, appearance, spawn,
// state stream and per-frame step, and its movement, pose, aim and camera calls.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/json/Json.h"
#include "engine/nav/NavMeshHit.h"
#include "engine/nav/NavMeshSampleMemo.h"
#include "engine/net/NetBehaviour.h"
#include "engine/net/NetListener.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TemplateRef.h"
#include "game/combat/avatar/AnimationState.h"
#include "game/combat/body/Body.h"
#include "game/combat/body/Head.h"
#include "game/core/jobs/Job.h"
#include "game/combat/weapons/Gun.h"
#include "game/progression/wardrobe/Clothing.h"

namespace engine {
class Animator;
class AudioSource;
class NetworkView;
class ParticleSystem;
class GameObject;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class Body;
class Head;
class FireEffect;
class AmmoPickup;
class ClothingPickup;
class CratePickup;
class GrenadePickup;
class GunPickup;
class HealthPickup;
class WorldPickup;

enum class WeaponType : std::int32_t { Standard = 0, Spread = 1, Laser = 2, Needle = 3 };

class NetworkedPlayer : public engine::NetBehaviour, public engine::NetObserved {
 public:
  using AnimationState = game::AnimationState;

  struct PlayerSetupInfo {
    std::string headId;
    std::vector<std::string> baseClothingIds;
    std::string name;
  };

  static void Describe(engine::TypeBuilder& t);

  static inline engine::Ref<NetworkedPlayer> instance;
  static inline engine::Ref<NetworkedPlayer> myPlayer;
  static inline std::string staticHeadId;
  static inline engine::Vector3 mySpawnPosition;
  static constexpr const char* templatePath = "Prefabs/NetworkedPlayer";
  static constexpr float zoneDamageCheckPeriod_me = 0.5f;
  static constexpr float zoneDamageCheckPeriod_them = 1.0f;
  static constexpr float maxCameraOffset = 3.0f;
  // The stream's copies jump beyond this distance and glide within it.
  static constexpr float syncJumpDistance = 20.0f;

  // Life cycle and replication.
  WeaponType weaponType = WeaponType::Standard;
  engine::TemplateRef spawnEffect;
  engine::Ref<engine::Animator> HealthUI;
  bool hasSpawned = false;
  bool isDead = false;
  std::string headId;
  engine::Vector3 nextSpawnPosition;
  engine::Vector3 syncedPosition;
  engine::Quaternion syncedBodyRotation = engine::Quaternion::identity;
  bool isInitialized = false;
  bool isHidden = false;
  engine::Ref<Body> body;
  engine::Ref<Head> head;
  engine::Vector3 lastSyncedMovementPosition;

  // Health (the state stream carries it).
  float health = 1;
  float healthTarget = 1;
  float maxHealth = 1;
  float damageResistance = 0;
  engine::Vector3 lastHitDirection;
  float avgDmg = 0;
  float dmgFalloff = 0.2f;

  // Ammunition and crate (the state stream carries them).
  std::int32_t smgAmmo = 90, shotgunAmmo = 6, rifleAmmo = 45;
  std::int32_t healthPacks = 0, grenades = 0;
  std::int32_t healthPackCapacity = 1, grenadeCapacity = 1;
  float speedMultiplier = 1;
  float visibilityMultiplier = 1;
  bool receivedBonusGun = false;
  float xpMultiplier = 1;
  float range = 10;
  Job wideViewJob;
  std::int32_t crateId = -1;

  // Movement, aim, animation and camera.
  float walkSpeed = 1.5f;
  float modifiedRunSpeed = 3;
  float runSpeed = 3;
  engine::Ref<engine::GameObject> aimIndicator;
  float baseFov = 0;
  engine::Vector3 aimIndicatorFullScale, aimIndicatorHiddenScale;
  engine::Vector3 moveDirection;
  engine::Vector3 defaultLocalScale;
  engine::Vector3 moveVelocity;
  engine::Ref<engine::GameObject> aimLine;
  AnimationState animationState = AnimationState::IDLE;
  engine::Vector3 lastPos, targetLegDirection;
  engine::Ref<engine::Transform> rightArmTransform;
  bool aimingUp = false;
  int aimUpMask = 0;
  float lastStateChange = 0;
  engine::Ref<engine::Animator> animator;
  float nextFire = 0;
  engine::NavMeshHit navMeshHit0, navMeshHit1;
  engine::NavMeshSampleMemo standingSample;  // a player at rest samples the same point each frame
  int lastArea = -1;
  float intendedDist = 0;
  float aimSpeed = 15;
  engine::Vector3 moveOffset, attackOffset;

  // Creation and spawn point.
  static NetworkedPlayer* Create();
  static void SetMySpawnPosition(const engine::Vector3& pos) { mySpawnPosition = pos; }

  int AiNetViewId() const;
  bool IsAlive() const { return hasSpawned && !isDead; }
  bool IsFemale();
  const std::string& HeadId() const { return headId; }
  Body* GetBody() const { return body.get(); }
  float XpMultiplier() const { return xpMultiplier; }
  void SetSpawnPosition(const engine::Vector3& pos) { nextSpawnPosition = pos; }
  void Hide();
  void Show();

  // Remote calls.
  void SetUpPlayer(std::string jsonSetup, bool show);
  void DoSpawn();
  void SpawnRPC(engine::Vector3 position, engine::Quaternion rotation);
  void SetWeaponType(std::int32_t wt);
  void Die(engine::Vector3 direction, float damage);
  void StartFireEffect();
  void StopFireEffect();
  void ThrowGrenadeAnim() { AnimTransition(AnimationState::THROW, false); }
  void HealingAnim() { AnimTransition(AnimationState::HEALING, false); }
  void PickupGunAnim() { AnimTransition(AnimationState::PICKUPGUN, false); }
  void PickupOtherAnim() { AnimTransition(AnimationState::PICKUPOTHER, false); }

  // Virtual operations, in slot order.
  virtual void Spawn();
  virtual void DieStuff(bool destroy);
  void Awake() override;
  void Update() override;
  virtual void PosePlayer();
  void OnDestroy() override;
  void Start() override;
  void OnNetPlayerConnected(const engine::NetPlayer& newPlayer) override;
  void OnNetSerializeView(engine::NetStream& stream, const engine::NetMessageInfo& info) override;

  // Movement, pose and aim.
  void AnimTransition(AnimationState state, bool force);
  void ResumeAnimations() { AnimTransition(animationState, true); }
  void ShortDown();
  void ShortUp();
  void UpdateRunSpeed();
  float RunSpeed() const { return modifiedRunSpeed; }
  void InputMovement();
  void SyncedMovement();
  engine::Vector3 ComputeLegDirection(const engine::Vector3& moveVec, const engine::Vector3& aimVec);
  void AimUpOrDown();
  engine::Vector3 CameraOffset() const;
  engine::Vector3 AttackOffset() const { return attackOffset; }
  // Whether the firing loop runs (set by StartFireEffect and StopFireEffect).
  bool IsFiring() const { return firing_; }

  // The gait for a move against a facing: the state to switch to and the legs' direction.
  struct Gait {
    AnimationState state;
    engine::Vector3 legs;
  };
  static Gait GaitFor(const engine::Vector3& moveVec, const engine::Vector3& aimVec, bool firing);
  // The camera's field of view for a screen's aspect: 35 at 16:9 and wider, 39 at 4:3 and narrower.
  static float FovForAspect(float aspect);
  // One step of the field of view toward its target; true once it is there (within 0.01).
  static bool StepFov(float& fov, float target, float dt);

  // Routines.
  engine::Routine SpawnOrLeave();
  engine::Routine OrphanCheck();
  engine::Routine WaitThenSpawnRPC(engine::Vector3 position, engine::Quaternion rotation, float timeout);
  engine::Routine WaitThenEndGame(float waitTime, int withError);
  engine::Routine ChangeCameraFov(float multiplier);

  // The body's pivots, or null without a body or that pivot.
  engine::Transform* BodyPivot() const;
  engine::Transform* HeadPivot() const;
  engine::Transform* LegsPivot() const;

  // Loadout: carried guns by type, worn armour combos by slot, ammunition and consumables.
  using ComboSlot = std::optional<Clothing::ClothingComboDescriptor>;
  engine::Ref<FireEffect> fireEffect;
  Gun::DescriptorPtr currentGunDescriptor;
  Gun::DescriptorPtr pistolDescriptor = std::make_shared<Gun::GunDescriptor>(Gun::DefaultDescriptor());
  Gun::DescriptorPtr smgDescriptor, rifleDescriptor, shotgunDescriptor;
  ComboSlot headDescriptor, faceDescriptor, bodyDescriptor, legsDescriptor, feetDescriptor, backpackDescriptor;
  std::int32_t smgCapacity = 90, shotgunCapacity = 12, rifleCapacity = 45;
  std::int32_t smgBonusCapacity = 0, shotgunBonusCapacity = 0, rifleBonusCapacity = 0;
  std::vector<std::int32_t> smgAmmoPickupIds, shotgunAmmoPickupIds, rifleAmmoPickupIds, healthPickupIds,
      grenadePickupIds;

  void EquipGunWithDescriptor(std::string descriptorJson, bool alreadyCarrying);
  void EquipClothingWithDescriptor(std::string descriptorJson);
  void equipGunWithDescriptor(const Gun::GunDescriptor& descriptor, bool alreadyCarrying);
  void equipClothingWithDescriptor(const Clothing::ClothingComboDescriptor& descriptor);
  void SwitchToGun(Gun::Type ofType);
  void TrySwitchGun();
  bool SpendAmmo(Gun::Type forGunType);
  std::vector<Gun::DescriptorPtr> GunDescriptors() const;
  std::vector<ComboSlot> ClothingDescriptors() const;
  void UpdateClothingStats();
  void UpdateAmmoCapacities();
  void UpdateConsumableCapacities();
  void DropExtraAmmo(int amount, Gun::Type ofType);
  // The slot of a gun type, or null for a type outside the four.
  Gun::DescriptorPtr* GunSlot(Gun::Type type);
  // The armour slot of a combo type, or null for a type that is not worn.
  ComboSlot* ArmorSlot(Clothing::Type type);
  // Asks the master client for the stored start-bonus gun (nothing when none is stored).
  void RequestBonusGun();
  engine::Routine waitThenEquipGunWithDescriptor(Gun::DescriptorPtr descriptor, bool alreadyCarrying);
  engine::Routine waitThenEquipClothingWithDescriptor(Clothing::ClothingComboDescriptor descriptor);
  engine::Routine GuaranteeBonusGun();
  // A bot's value of a pickup at a desperation of 0..1 (a null pickup is worth nothing).
  bool IsPickupWorthwhile(const WorldPickup* pickup, float desperation);

  // Damage, zone damage and death.
  float lastHitTime = 0;
  float nextHurtSound = 0;
  float nextPlayAreaProcess = 0;
  float zoneDamageVolumeTarget = 0;
  float zoneDamageCheckPeriod = zoneDamageCheckPeriod_them;
  float zoneAudioTargetVolume = 0;
  bool isOutOfZone = false, wasOutOfZone = false;
  engine::Ref<engine::ParticleSystem> zoneDamage0, zoneDamage1, zoneDamage2;
  engine::Ref<engine::AudioSource> zoneDamageSource, zoneAudio;
  // Kills this avatar's shots have scored (for the exit summary).
  std::int32_t kills = 0;

  virtual void HitCheck(float damage, engine::Vector3 hitPosition, engine::Vector3 hitDirection, std::int32_t shooterId,
                        std::int32_t shooterAiNetViewId, double hitTime, double timeStamp);
  void PlayOutOfZoneEffect(std::int32_t severity);
  void AddHealth(float amount);
  bool UseHealth();
  void ProcessHealth();
  void ProcessPlayArea();
  void SlowRunSpeed();
  void HurtSound();
  void DropRagdoll(const engine::Vector3& velocity);
  // The dead avatar's gear into its crate, in the crate's fixed order, then the crate dropped.
  void MoveGearIntoCrate();
  // The speed a dying avatar's ragdoll is thrown at, along `direction`.
  static engine::Vector3 RagdollVelocity(const engine::Vector3& direction, float damage);
  // What sends one of this Part's calls to the arena's object for the master client.
  static void SendToArena(const char* method, const engine::Vector3& position, const engine::Quaternion& rotation,
                          std::int32_t pickupId);
  static void DescribeFighting(engine::TypeBuilder& t);

  // Pickups: the comparison lists of the local human's avatar (nearest first, as measured at the
  // last arrival or departure), the ammunition requests and grants, and the personal crate.
  engine::Ref<CratePickup> crate;
  std::map<Clothing::Type, std::vector<engine::Ref<ClothingPickup>>> proximalClothingPickups;
  std::map<Gun::Type, std::vector<engine::Ref<GunPickup>>> proximalWeaponPickups;
  std::vector<engine::Ref<HealthPickup>> proximalHealthPickups;
  std::vector<engine::Ref<GrenadePickup>> proximalGrenadePickups;
  // Boxes within this distance are asked for whenever the capacities change.
  static constexpr float grabAmmoRadius = 2;
  static constexpr float guaranteeCratePeriod = 3;

  void RegisterClothingForComparison(ClothingPickup* clothingPickup);
  void DeregisterClothingForComparison(ClothingPickup* clothingPickup);
  void RegisterWeaponForComparison(GunPickup* weaponPickup);
  void DeregisterWeaponForComparison(GunPickup* weaponPickup);
  void RegisterHealthPickupForComparison(HealthPickup* healthPickup);
  void DeregisterHealthPickupForComparison(HealthPickup* healthPickup);
  void RegisterGrenadePickupForComparison(GrenadePickup* grenadePickup);
  void DeregisterGrenadePickupForComparison(GrenadePickup* grenadePickup);
  void TryGetAmmo(AmmoPickup* ammoPickup);
  void TryGrabAmmo();
  void GiveAmmo(std::int32_t ammoType, std::int32_t ammoAmount, engine::Vector3 position, std::int32_t pickupViewId);
  void GiveHealthPickup(std::int32_t pickupViewId);
  void GiveGrenadePickup(std::int32_t pickupViewId);
  bool HasHealthPackSpace() const { return healthPacks < healthPackCapacity; }
  bool HasGrenadeSpace() const { return grenades < grenadeCapacity; }
  void MakeCrate();
  void RegisterCrate(std::int32_t newCrateId);
  // The personal crate, looked up by `crateId` until found; null before it exists here.
  CratePickup* Crate();
  engine::Routine GuaranteeCrate();
  static void DescribePickups(engine::TypeBuilder& t);

  // Grenades.
  float lastThrow = -1000;
  std::int32_t grenadeTargetMask = 1 << 8;
  // Throws a grenade when one is carried and the last throw is more than 1 s old.
  bool UseGrenade();
  engine::Routine ThrowGrenade();
  // A human's aim: the nearest other avatar (horizontally, from `from`) among those within 10
  // of the point 3 ahead along `forward`, or null; `distance` is the full distance to it.
  NetworkedPlayer* GrenadeTarget(const engine::Vector3& from, const engine::Vector3& forward, float& distance) const;
  // The throw at a target: a horizontal direction leading it by a quarter second and the strength
  // for its distance (0 at 1.5 or closer, 8 at 6 or farther).
  static void AimGrenade(const engine::Vector3& from, const engine::Vector3& target,
                         const engine::Vector3& targetVelocity, float distance, engine::Vector3& direction,
                         float& strength);
  static void DescribeGrenades(engine::TypeBuilder& t);

 protected:
  // Bots replace the creation and start steps.
  virtual bool IsBot() const { return false; }
  // A bot keeps the appearance record's name as its display name.
  virtual void TakeSetupName(const std::string&) {}

 private:
  void PlaceAt(const engine::Vector3& position);
  bool PickupWorth(const WorldPickup* pickup, float desperation, int depth);
  bool firing_ = false;
  mutable std::int32_t botViewId_ = -1;
};

MF_JSON_RECORD(NetworkedPlayer::PlayerSetupInfo, headId, baseClothingIds, name);

}  // namespace game
