// Grenade: a thrown grenade, simulated by the computer that threw it: the launch, bounce sounds,
// one splash in water, the fuse and the blast (one hit per avatar, falling off with distance,
// half to the thrower); every other computer follows its state stream.
#pragma once
#include <limits>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/net/NetBehaviour.h"
#include "engine/net/NetListener.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class Rigidbody;
class TypeBuilder;
struct Collision;
}  // namespace engine

namespace game {

class NetworkedPlayer;

class Grenade : public engine::NetBehaviour, public engine::NetObserved {
 public:
  static void Describe(engine::TypeBuilder& t);
  static constexpr const char* templatePath = "Prefabs/Grenade";
  static constexpr float fuseSeconds = 1.6f;

  // Template data.
  float damageRadius = 5;
  engine::AnimationCurve damageFalloffCurve;
  float maxDamage = 1;
  float minDamage = 0;
  engine::Ref<engine::Rigidbody> rigidbody;

  engine::Ref<NetworkedPlayer> thrower;
  float explodeTime = std::numeric_limits<float>::infinity();
  engine::Vector3 syncedPosition;
  engine::Quaternion syncedRotation = engine::Quaternion::identity;
  float lastBounce = 0;
  bool splashed = false;

  // Launch, on the owning computer only.
  void Throw(engine::Vector3 position, engine::Vector3 velocity, NetworkedPlayer* byThrower);
  engine::Routine WaitThenExplode(float waitTime);
  // The blast's damage to an avatar at `distance`, before halving for the thrower.
  float DamageAt(float distance) const;
  // The bounce sound's volume for a contact of that relative speed, or a negative value when
  // the bounce is silent (the fuse unlit or nearly out, the last bounce too recent, too soft).
  float BounceVolume(float relativeSpeed, float now) const;

  // Remote calls.
  void PlayThrowSound(engine::Vector3 position);
  void PlayBounceSound(engine::Vector3 position, float volume);

  void Awake() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnNetSerializeView(engine::NetStream& stream, const engine::NetMessageInfo& info) override;

 private:
  void Explode();
};

}  // namespace game
