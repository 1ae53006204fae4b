// Mine: a networked proximity mine that blasts every avatar but its owner's once when somebody
// else comes near. MineDropper: marks where a dropper releases its mines.
#pragma once
#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/net/NetBehaviour.h"
#include "engine/net/NetListener.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class ParticleSystem;
class SphereCollider;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class NetworkedPlayer;

class Mine : public engine::NetBehaviour, public engine::NetObserved {
 public:
  engine::Ref<engine::SphereCollider> collider;
  engine::Ref<engine::ParticleSystem> radiusEffect;
  engine::Ref<engine::GameObject> explosionEffects;
  engine::Ref<engine::GameObject> mineModel;
  engine::Color friendlyColor = engine::Color::white;
  // All bits are set: unless a template narrows it, every layer is searched for avatars.
  engine::LayerMask explodeMask{~0};
  float damage = 0;
  engine::AnimationCurve dropArc;
  engine::Ref<engine::Transform> blastCenter;
  float blastRadius = 1;

  engine::Vector3 fullModelScale = engine::Vector3::one;
  // While this is unset, contacts don't set the mine off, and an explosion shows its effect but
  // reports no hits.
  engine::Ref<NetworkedPlayer> owner;
  bool exploded = false;
  // Set this only after the drop fields below are filled in: Update works from them while it is
  // true and clears it at the target.
  bool dropping = false;

  // Where the path began, where the mine is now without its arc height, and where it is going.
  engine::Vector3 startBasePosition, basePosition, targetBasePosition;
  engine::Quaternion startRotation = engine::Quaternion::identity;
  float endRotationAngle = 0;
  engine::Vector3 endRotationAxis = engine::Vector3::up;
  // Has to be the distance from startBasePosition to targetBasePosition, as progress is measured
  // against it: 1 unit travelled out of 4 gives 0.25. Zero counts as arrived.
  float distToTarget = 0;

  bool initialized = false;
  // On the owning copy the synced pair holds what was last sent, on the others what was last
  // received.
  engine::Vector3 syncedPosition;
  engine::Quaternion syncedRotation = engine::Quaternion::identity;
  float t = 0;

  void DoExplodeEffect();
  void TryExplode();
  void Explode();
  void StartTimer(float timeout);
  engine::Routine FlickerCollider();
  engine::Routine WaitThenExplode(float timeout);
  engine::Routine WaitThenEnableRadiusEffect(float waitTime);
  engine::Routine FailsafeDestroy(float waitTime);
  engine::Routine WaitThenDestroy(float timeout);
  engine::Routine SafeDestroy();

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnNetSerializeView(engine::NetStream& stream, const engine::NetMessageInfo& info) override;
  static void Describe(engine::TypeBuilder& t);

 private:
  // Falls back to the mine's own position when blastCenter is unset.
  engine::Vector3 BlastCentre() const;
  bool safeDestroyRunning_ = false;
};

class MineDropper : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> dropperTransform;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
