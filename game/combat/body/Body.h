// Body: the character rig of a combatant or a preview: mounts the head, the gun and the
// clothing, owns the pivots the avatar turns and their recovery toward rest, hands its bones
// to a ragdoll at death, and answers the animation events of its controller.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/combat/body/BodyPart.h"
#include "game/combat/body/SurfaceType.h"

namespace engine {
class Animator;
class GameObject;
class Rigidbody;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class Clothing;
class Gun;
class Head;

class Body : public BodyPart {
 public:
  engine::Ref<engine::Transform> attackTransform;
  // Template data.
  engine::Ref<engine::Transform> headPivot, bodyPivot, legsPivot;
  std::vector<engine::Ref<engine::GameObject>> rightArmParts;
  engine::Ref<engine::Transform> rightArmPivot, leftArmPivot, rightLegPivot, leftLegPivot;
  bool male = true;

  engine::Ref<engine::Animator> anim;
  engine::Ref<Head> head;
  engine::Vector3 defaultBodyPosition, defaultLegsPosition;
  engine::Quaternion defaultHeadRotation = engine::Quaternion::identity;
  engine::Ref<engine::Transform> headPivot_damage;
  engine::Ref<engine::Transform> aimUpPivot;
  engine::Ref<engine::Transform> aimUpPivot_gun;
  engine::Quaternion aimUpTarget = engine::Quaternion::identity;
  bool isBlue = false;
  bool stepTick = false;
  SurfaceType surfaceType = SurfaceType::Grass;

  // Recovery speeds of the pivots toward rest.
  static constexpr float kPivotReturnSpeed = 2;   // units per second
  static constexpr float kHeadReturnSpeed = 120;  // degrees per second
  static constexpr float kAimUpTurnSpeed = 900;   // degrees per second

  void Awake() override;
  void Start() override;
  void Update() override;
  bool Select() override;

  // The catalogue's body (the special body for either sex); null without a model or a Body.
  static Body* Create(bool male);

  void RigHead(Head* h);
  void SetHead(Head* h) { RigHead(h); }
  void RigAimUpPivot();
  // Recycles the gun in the hands, mounts `g` and resolves the attack origin. Does nothing
  // when the body has no gun pivot (no right-hand bone, or turned ragdoll).
  void RigGun(Gun* g);
  void ResolveAttackTransform();
  // Waits for a head first; mounts nothing on a body without the head damage pivot.
  void RigClothing(Clothing* clothing, bool purgeExistingItems, bool inGame);
  void ClearClothing();
  engine::Transform* RightArmPivot() const;
  void ShowNormalHead();
  void ShowShootingHead();
  void AimUp();
  void AimDown();
  // Hands the bones (and what hangs on them) to a ragdoll and forgets the pivots.
  void Ragdollify(engine::Transform* ragdollTransform, const engine::Vector3& velocity);
  void TakeDamage(float damage, const engine::Vector3& direction);
  void Blueify(float overTime);
  void UnBlueify(float overTime);

  // Direct children first, then each child's subtree in child order.
  static engine::Transform* FindDeepChild(engine::Transform* t, std::string_view tName);

  engine::Routine ApplyForceOverTime(engine::Ref<engine::Rigidbody> rb, engine::Vector3 force, engine::Vector3 torque,
                                     float timeout);
  engine::Routine WaitThenFixRagdoll(std::vector<engine::Ref<engine::Transform>> transforms);
  engine::Routine BlueifyOverTime(float time);
  engine::Routine UnBlueifyOverTime(float time);
  engine::Routine WaitForHeadThenRigClothing(engine::Ref<Clothing> clothing, bool purgeExistingItems, bool inGame);

  // Animation events, called by name by the body's controller.
  void PlayFootStep();
  void PlayParachuteSound();
  void PlayHealingSound();
  void ResetPickup();
  void Landed();
  void ResumeAnimations();

  static void Describe(engine::TypeBuilder& t);

 private:
  engine::Routine TintOverTime(float time, bool toBlue);
};

}  // namespace game
