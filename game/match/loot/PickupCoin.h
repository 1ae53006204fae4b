// PickupCoin: a networked coin that lives 10 s and gives one coin to the avatar that takes it.
// CoinTrigger: the coin's magnet zone.
#pragma once
#include <cstdint>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/net/NetBehaviour.h"
#include "engine/net/NetListener.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class Arena;

class PickupCoin : public engine::NetBehaviour, public engine::NetObserved {
 public:
  engine::Ref<engine::GameObject> rotateContainer;
  bool pickedUp = false;
  bool initialized = false;
  engine::Ref<Arena> parentArena;
  engine::Vector3 syncedPosition;
  engine::Quaternion syncedRotation = engine::Quaternion::identity;

  static constexpr float lifetime = 10;

  // Remote call, run by the coin's owner.
  void PickUp(std::int32_t playerNetViewId, bool magnet);
  engine::Routine WaitThenDestroy(float waitTime);

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnNetSerializeView(engine::NetStream& stream, const engine::NetMessageInfo& info) override;
  static void Describe(engine::TypeBuilder& t);

 private:
  void Remove();
};

class CoinTrigger : public engine::Behaviour {
 public:
  engine::LayerMask magnetOccludeMask{0};
  engine::Ref<PickupCoin> parentCoin;
  void Start() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
