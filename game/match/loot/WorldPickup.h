// WorldPickup: the base of every item that lies in the arena and of the death crates: its
// streamed pose, hidden flag and crate id, and the per-frame hiding, smoothing and rescue.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/net/NetBehaviour.h"
#include "engine/net/NetListener.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
class TypeBuilder;
}  // namespace engine

namespace game {

class NetworkedPlayer;
class WorldPickupTrigger;

class WorldPickup : public engine::NetBehaviour, public engine::NetObserved {
 public:
  static void Describe(engine::TypeBuilder& t);

  static constexpr std::int32_t NOCRATE = -1;
  // Below this height a pickup has fallen out of the world.
  static constexpr float fallHeight = -100;
  static constexpr int maxVerticalResets = 10;

  engine::Ref<engine::Rigidbody> rigidbody;
  engine::Ref<WorldPickupTrigger> pickupTrigger;
  engine::Ref<engine::Collider> defaultCollider;
  bool isSetUp = false;
  bool isHidden = false;
  bool wasHidden = false;
  bool syncInitialized = false;
  engine::Vector3 syncedPosition;
  engine::Quaternion syncedRotation = engine::Quaternion::identity;
  std::int32_t crateId = NOCRATE;
  std::int32_t verticalResets = 0;

  // Places the pickup; the master client only.
  void Drop(const engine::Vector3& position, const engine::Quaternion& orientation, bool hidden);
  bool IsHidden() const { return isHidden; }
  bool IsSetUp() const { return isSetUp; }
  virtual void Hide();
  virtual void Show();
  // Takes the pickup out of its crate, telling the crate on every client.
  void Uncrate();
  void RegisterCrateId(int id) { crateId = id; }
  engine::Routine WaitThenFreeze();
  // Whether this client runs the pickup's physics and writes its stream.
  bool Simulates() const;
  bool IsMasterClient() const;
  // A room object of the template at (0, -10, 0), unrotated; null on a client that is not the
  // master client or when the template gives no pickup.
  static WorldPickup* InstantiateRoomPickup(const char* templatePath);
  // The network object id, or -1 without a view.
  int ViewId() const;

  void Update() override;
  virtual void RegisterWithPlayer(NetworkedPlayer* player);
  virtual void DeregisterWithPlayer(NetworkedPlayer* player);
  virtual void RecoverSetup() {}
  void OnNetSerializeView(engine::NetStream& stream, const engine::NetMessageInfo& info) override;

 protected:
  void BodyMode();
  void BodyMode(bool simulates);
  void HiddenTransitions();
  // The pull toward the streamed pose, on a client that does not simulate the pickup.
  void Smooth();
  void FallRescue();
  // The avatar on the network object `pickerId` names, or null.
  NetworkedPlayer* FindPicker(int pickerId) const;
  // The grant every kind's PickUp follows on the master client: the taken check (any hidden
  // pickup when `anyHiddenIsTaken`, else a hidden one outside a crate), the picker, `give`
  // (false: nothing granted, the pickup stays), then hidden and out of its crate.
  template <class Give>
  void Grant(int pickerId, bool anyHiddenIsTaken, Give give);

 private:
  void SetLook(bool shown);
  // The laser-sight objects the last hiding switched off, for showing to switch back on.
  std::vector<engine::Ref<engine::GameObject>> hiddenLasers_;
};

template <class Give>
void WorldPickup::Grant(int pickerId, bool anyHiddenIsTaken, Give give) {
  if (!IsMasterClient()) return;
  if (isHidden && (anyHiddenIsTaken || crateId == NOCRATE)) return;
  NetworkedPlayer* picker = FindPicker(pickerId);
  if (!picker || !give(*picker)) return;
  isHidden = true;
  Uncrate();
}

}  // namespace game
