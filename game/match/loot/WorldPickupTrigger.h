// WorldPickupTrigger: the volume that offers a pickup to whoever walks into it. It is moved far
// away rather than switched off, so whoever stood inside hears a leave and later an enter.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class NetworkedPlayer;
class WorldPickup;

class WorldPickupTrigger : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);
  static constexpr float awayDistance = 1000;

  engine::Ref<WorldPickup> worldPickup;

  virtual void OnContactEnter(engine::Collider& other);
  virtual void OnContactLeave(engine::Collider& other);
  void Enable();
  void Disable();

  void OnTriggerEnter(engine::Collider& other) override { OnContactEnter(other); }
  void OnTriggerExit(engine::Collider& other) override { OnContactLeave(other); }

  // The avatar on the collider's object or above it, or null.
  static NetworkedPlayer* PlayerOf(engine::Collider& other);
};

}  // namespace game
