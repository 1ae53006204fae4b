// FireEffect: an avatar's fire loop, run on every computer while the fire button is held. It
// keeps the gun's rhythm, spends ammunition and launches pooled tracers; only the avatar's
// simulator (isAuthority) lets its tracers hit.
#pragma once
#include <cstdint>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TemplateRef.h"
#include "game/combat/weapons/Gun.h"

namespace engine {
class ParticleSystem;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class NetworkedPlayer;

class FireEffect : public engine::Behaviour {
 public:
  enum class LastingEffectType : std::int32_t {
    NONE = 0,
    FIRE = 1,
    TAR = 2,
    HEALTH_DRAIN_GIVE = 3,
    HEALTH_DRAIN_TAKE = 4,
    LASER = 5,
    COUNT = 6
  };

  static constexpr int warmUpTracers = 10;

  engine::TemplateRef tracer_standard;
  engine::Ref<NetworkedPlayer> shooter;
  engine::Ref<engine::ParticleSystem> muzzleFlash;
  engine::Ref<engine::Transform> attackOrigin;
  bool isAuthority = false;
  bool isPlaying = false;
  Gun::DescriptorPtr gunDescriptor;
  bool isSilenced = false;
  float shootStartTime = 0;
  float nextTracer = 0;
  float lastAimUpTime = -1000;
  std::int32_t shotNum = 0;
  float lastShootTime = 0;
  float damage = 0;

  void StartEffect();
  void StopEffect();
  bool IsPlaying() const { return isPlaying; }
  void SetAttackOrigin(engine::Transform* origin);
  // Takes the gun and its damage with the settings' multiplier of this moment.
  void SetGunDescriptor(const Gun::DescriptorPtr& descriptor);
  // Launches the tracers of one shot (five for a shotgun) along the body's facing.
  void CastProjectiles(const Gun::GunDescriptor& descriptor);
  // The yaw offset in degrees of pellet `i` of a shotgun's fan.
  static float FanOffset(int i, float angle) { return (static_cast<float>(i) * 0.25f - 0.5f) * 2 * angle; }
  // The spread factor of a hold that began at `start`: 0 at once, 1 after 2 s.
  static float SpreadFactor(float now, float start);

  void Start() override;
  void Update() override;
  static void Describe(engine::TypeBuilder& t);

 private:
  void Launch(const engine::Vector3& origin, const engine::Quaternion& rotation, float range, float tracerDamage,
              bool silenced, const Gun::DescriptorPtr& descriptor, bool hits);
};

}  // namespace game
