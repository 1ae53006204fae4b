// Gun: the component on every gun template, its descriptor record, the stat curves that turn
// stat points into damage, shot period, spread and range, and the building of gun models.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/catalogue/ItemTypes.h"
#include "game/core/sound/GameSound.h"
#include "game/combat/weapons/GunAttachment.h"

namespace engine {
class ParticleSystem;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class Gun : public engine::Behaviour {
 public:
  using Type = GunType;

  // One gun as carried, dropped, shown and sent. Holders and models share a record through
  // a shared_ptr so the model build's writes (shotSound, silenced) reach the caller.
  struct GunDescriptor {
    std::string baseId;
    Rarity rarity = Rarity::COMMON;
    Type type = Type::PISTOL;
    std::int32_t bursts = 0;
    float damageStat = 0;
    float rateOfFireStat = 0;
    float accuracyStat = 0;
    std::int32_t capacity = 0;
    std::vector<std::string> attachmentIds;
    GameSound shotSound = GameSound(0);
    float shotVolume = 0.5f;
    float _actualDamage = 0;
    float _actualPeriod = 0;
    float _actualAngle = 0;
    float _actualRange = 0;
    std::int32_t worldCounterpartId = 0;
    bool silenced = false;
    bool isReward = false;
  };
  using DescriptorPtr = std::shared_ptr<GunDescriptor>;

  static constexpr float minPistolDamage = 0.12f, minSmgDamage = 0.02f, minRifleDamage = 0.02f,
                         minShotgunDamage = 0.04f;
  static constexpr float maxPistolDamage = 0.28f, maxSmgDamage = 0.07f, maxRifleDamage = 0.2f, maxShotgunDamage = 0.13f;
  static constexpr float maxPistolPeriod = 0.6f, maxSmgPeriod = 0.15f, maxRiflePeriod = 0.2f, maxShotgunPeriod = 0.7f;
  static constexpr float minPistolPeriod = 0.3f, minSmgPeriod = 0.05f, minRiflePeriod = 0.075f, minShotgunPeriod = 0.3f;
  static constexpr float maxPistolAngle = 6, maxSmgAngle = 10, maxRifleAngle = 8, maxShotgunAngle = 18;
  static constexpr float minPistolAngle = 2, minSmgAngle = 3, minRifleAngle = 2, minShotgunAngle = 5;

  // Template data.
  std::string id;
  Type type = Type::PISTOL;
  std::vector<std::string> attachmentBlackList, attachmentWhiteList;
  engine::Ref<engine::ParticleSystem> menuMuzzle;
  engine::Ref<engine::Transform> stockAttachmentPoint, opticAttachmentPoint, magazineAttachmentPoint,
      gripAttachmentPoint, muzzleAttachmentPoint;
  std::int32_t bursts = 1;
  float baseDamageStat = 0, baseRateOfFireStat = 0, baseAccuracyStat = 0;
  std::int32_t baseCapacity = 0;
  GameSound fireSound = GameSound(0), fireSound_Silenced = GameSound(0);

  // The record this model shows; set by Generate and CreateFromDescriptor.
  DescriptorPtr descriptor;
  // Captured at creation, kept through every trip to the pool.
  int defaultLayer = 0;
  std::vector<engine::Ref<GunAttachment>> defaultAttachments;

  // Stat curves: stat points clamped to 0..10, then linear between the type's two ends (an
  // unknown type takes the pistol's row).
  static float ActualDamage(float damageStat, Type forType, int bursts);
  static float ActualPeriod(float rateOfFireStat, Type forType);
  static float ActualAngle(float accuracyStat, Type forType);
  static float ActualRange(Type gunType);
  // The wait after shot `shotNum` of a burst.
  static float BurstPeriod(float basePeriod, Type forType, int bursts, int shotNum);
  // Extra ammunition capacity from worn gear's summed capacity stat (32-bit float maths,
  // halves to even; a positive stat never gives 0).
  static void ActualCapacityBonuses(float capacityStat, int& smgBonus, int& shotgunBonus, int& rifleBonus);

  // A fresh record for the default sidearm.
  static GunDescriptor DefaultDescriptor();
  // A random start-bonus gun (its model is made to roll the attachments, then destroyed).
  static GunDescriptor GenerateBonusDescriptor();
  // The model for a record, its attachments mounted; the model keeps `descriptor` itself.
  // Null when the catalogue has no gun.
  static Gun* CreateFromDescriptor(const DescriptorPtr& descriptor);

  // Rolls a new record for this template at a rarity and mounts the rolled attachments.
  void Generate(Rarity rarity);
  void RigAttachment(GunAttachment* attachment);
  // The model and its non-default attachments back to the pool.
  void Recycle();
  bool IsDefaultAttachment(const GunAttachment* attachment) const;
  // Moves the menu muzzle effect to `newPosition` when both exist; returns it (may be null).
  engine::ParticleSystem* MoveMuzzle(engine::Transform* newPosition);
  void PlayMenuMuzzle();
  const std::string& Id() const { return id; }
  // Average damage per second of the template over 10 s of firing.
  float Dps() const;

  // The mount of an attachment slot, or null.
  engine::Transform* MountFor(GunAttachment::Type slot) const;

  void Awake() override;
  static void Describe(engine::TypeBuilder& t);
};

MF_JSON_RECORD(Gun::GunDescriptor, baseId, rarity, type, bursts, damageStat, rateOfFireStat, accuracyStat, capacity,
               attachmentIds, shotSound, shotVolume, _actualDamage, _actualPeriod, _actualAngle, _actualRange,
               worldCounterpartId, silenced, isReward);

}  // namespace game
