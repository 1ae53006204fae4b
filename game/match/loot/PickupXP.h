// PickupXP: an experience or health orb that links to its nearest reachable neighbour by a
// navigation shortcut and is taken by the local avatar walking into it (or its magnet).
// PickupXpMagnet: the orb's flying visual.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class GameObject;
class OffMeshLink;
class TypeBuilder;
}  // namespace engine

namespace game {

class Arena;
class NetworkedPlayer;

class PickupXP : public engine::Behaviour {
 public:
  enum class State : std::int32_t { OFF = 0, XP = 1, HEALTH = 2 };

  engine::LayerMask magnetOccludeMask{0};
  engine::Ref<engine::GameObject> xpContents, healthContents;
  engine::Ref<engine::OffMeshLink> offMeshLink;
  std::int32_t xInd = 0, zInd = 0;
  engine::Ref<Arena> parentArena;
  engine::Vector3 fullScale = engine::Vector3::one;
  std::vector<engine::Ref<PickupXP>> linkedPickups;
  State state = State::OFF;

  static constexpr float linkSearchRadius = 100;
  static constexpr float healthAmount = 0.25f;

  void SetState(State s);
  void Link(PickupXP* pickup);
  void UnLink(PickupXP* pickup);

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerStay(engine::Collider& other) override;
  static void Describe(engine::TypeBuilder& t);

 private:
  void LinkToNearest();
  void Take(NetworkedPlayer& avatar, bool magnet);
};

class PickupXpMagnet : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> xpVisual, healthVisual;
  bool isCoin = false;
  engine::Ref<NetworkedPlayer> targetPlayer;
  float dist = 0;

  void Go(const engine::Vector3& position, const engine::Quaternion& rotation, NetworkedPlayer* target);
  void ShowXp();
  void ShowHealth();
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
