// ConsumableSlot: what the grenade and health-pack slots share: the use button with its
// cooldown and error cues, the equip sound when the count rises, the small pick-up panel and the
// pick-up request, which repeats the room test.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class TypeBuilder;
}  // namespace engine

namespace game {

class NetworkedPlayer;
class WorldPickup;

class ConsumableSlot : public engine::Behaviour {
 public:
  static void DescribeSlot(engine::TypeBuilder& t);

  engine::Ref<engine::Animator> radialAnimator;
  engine::Ref<engine::Animator> cooldownAnimator;
  std::vector<engine::Ref<engine::Animator>> animator;
  std::int32_t lastCount = 0;

  void Populate(int count);

  // Whether the avatar may carry one more.
  virtual bool HasRoom(const NetworkedPlayer& avatar) const = 0;

  void Awake() override;

 protected:
  // Uses one on the avatar; false when the avatar refuses.
  virtual bool UseOn(NetworkedPlayer& avatar) = 0;
  void SetPickupComparison(WorldPickup* forPickup);
  void Use();
  void Request(WorldPickup* referencePickup);
  engine::Ref<WorldPickup> comparedPickup_;
};

}  // namespace game
