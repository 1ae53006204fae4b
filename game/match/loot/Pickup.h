// Pickup: a spinning networked pickup that the master client grants once to the avatar that
// walks into it. PickupType: what such a pickup gives.
#pragma once
#include <cstdint>

#include "engine/net/NetBehaviour.h"
#include "engine/scene/TemplateRef.h"

namespace engine {
class Collider;
class TypeBuilder;
}  // namespace engine

namespace game {

enum class PickupType : std::int32_t { Coin = 0 };

class Pickup : public engine::NetBehaviour {
 public:
  PickupType pickupType = PickupType::Coin;
  engine::TemplateRef spawnEffect;
  bool used = false;

  static constexpr float spinRate = 90;  // degrees per second

  // Remote calls.
  void RequestUse(std::int32_t playerId);
  void Destroy();

  static void KillAllPickups();

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
