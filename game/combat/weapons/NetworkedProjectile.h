// NetworkedProjectile: a physical shot fired by its owner on every computer at once, each copy
// starting as far along its path as the message's age says it should already be.
#pragma once
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/net/NetBehaviour.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/combat/weapons/Timeline.h"

namespace engine {
class Collider;
class Rigidbody;
class SphereCollider;
class TypeBuilder;
}  // namespace engine

namespace game {

class NetworkedProjectile : public engine::NetBehaviour {
 public:
  static constexpr const char* templatePath = "Prefabs/NetworkedProjectile";

  engine::Ref<engine::SphereCollider> sphereCollider;
  float speed = 3;
  engine::Ref<engine::Rigidbody> rb;
  Timeline<engine::Vector3> timeline;

  static NetworkedProjectile* Create();
  // Fires on every computer `fireTime` seconds after this send.
  void Fire(engine::Vector3 position, engine::Quaternion rotation, double fireTime);

  // Remote calls.
  void FireRPC(engine::Vector3 position, engine::Quaternion rotation, double fireTime, double timeStamp);
  void Explode();

  engine::Routine WaitThenFire(engine::Vector3 position, engine::Quaternion rotation, float waitTime);

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  static void Describe(engine::TypeBuilder& t);

 private:
  void Launch(const engine::Vector3& position, const engine::Quaternion& rotation, float ahead);
};

}  // namespace game
