// SteeringTracer: what the homing and needle tracers share: a physical shot that turns toward
// the nearest living avatar in its cone and line of sight, and hits by contact.
#pragma once
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"
#include "game/combat/weapons/BulletTracer.h"

namespace engine {
class Collider;
struct Collision;
class TypeBuilder;
}  // namespace engine

namespace game {

class NetworkedPlayer;

class SteeringTracer : public BulletTracer {
 public:
  // The layer that blocks sight lines and ends flights on contact.
  static constexpr int sightLayer = 10;
  static constexpr float targetAcquirePeriod = 0.1f;
  static constexpr float firstCone = 85;
  static constexpr float laterCone = 60;
  static constexpr float turnRate = 360;  // degrees per second
  // Farther than any two points of the arena.
  static constexpr float searchRadius = 600;

  bool didHit = false;
  bool doesHit = false;  // this kind's own flag, apart from the base's
  bool firstTarget = true;
  engine::Ref<NetworkedPlayer> target;
  engine::Vector3 lastPos;
  float nextHitTargetAcquire = 0;

  // Clears `target`, then takes the nearest living avatar in the cone with a clear sight line.
  void AcquireTarget();
  // A contact with another collider (the flight's own sweep or the physics callbacks).
  void Contact(engine::Collider& other);
  void EndFlight(int slot);

  void OnTriggerEnter(engine::Collider& other) override { Contact(other); }
  void OnCollisionEnter(const engine::Collision& collision) override;
  static void Describe(engine::TypeBuilder& t) { BulletTracer::Describe(t); }

 protected:
  // The search when due, the target drop and the turn, then the move with its contact sweep.
  // Returns the distance flown.
  float Steer();
  std::vector<engine::Collider*> ownColliders_;
};

}  // namespace game
