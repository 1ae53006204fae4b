// The avatar's movement on the navigation mesh, its pose and gait, raising the gun against
// obstacles, the fire button calls and the camera's field of view.
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/net/Net.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/weapons/FireEffect.h"
#include "game/combat/body/Body.h"
#include "game/combat/input/InputManager.h"
#include "game/combat/input/Joystick.h"
#include "game/match/world/FootstepZone.h"
#include "game/progression/tutorial/TutorialManager.h"

namespace game {

using namespace engine;

namespace {

// A step turns stick input into a wanted point, snaps it to the navigation mesh and moves the
// avatar there, or reports its death when no mesh is near. The pose is worked out separately, from
// how far the transform really moved since the last pose, so it also fits movement that came from
// elsewhere. Firing ties the parts together: it lowers the speed to walking and selects the
// shooting animations and leg directions. Animation changes pass through one gate that limits how
// often they happen, and the camera offset reuses the direction the last step stored.
constexpr float kOffMeshDeath = 3.0f;
// Must not fall below kOffMeshDeath: with a radius of 2.5, mesh 2.9 units away would be missed and
// the avatar would die inside the limit.
constexpr float kOffMeshSearch = 3.5f;

// The flag is applied only together with a trigger, so a row without a trigger leaves the animator
// untouched whatever pickingUp says.
struct AnimRow {
  const char* trigger;  // nullptr: no trigger
  int pickingUp;        // -1 unchanged, 0 false, 1 true
};

AnimRow RowOf(AnimationState s) {
  switch (s) {
    // IDLE leaves PickingUp alone, so standing still during a pickup or healing does not lift the
    // movement lock in InputMovement.
    case AnimationState::IDLE: return {"idle", -1};
    case AnimationState::IDLE_SHOOT: return {"idleShoot", 0};
    case AnimationState::WALK_LEFT_SHOOT: return {"walkLeft", 0};
    case AnimationState::WALK_RIGHT_SHOOT: return {"walkRight", 0};
    case AnimationState::WALK_FORWARD_SHOOT: return {"walk", 0};
    // Shares the forward trigger; GaitFor points the legs against the movement instead.
    case AnimationState::WALK_BACKWARD_SHOOT: return {"walk", 0};
    case AnimationState::RUN: return {"run", 0};
    case AnimationState::THROW: return {"Throw", -1};
    case AnimationState::PICKUPGUN: return {nullptr, -1};
    case AnimationState::PICKUPOTHER: return {"PickupOther", 1};
    case AnimationState::LANDING: return {nullptr, -1};
    case AnimationState::HEALING: return {"Heal", 1};
  }
  return {nullptr, -1};
}

}  // namespace

// Unforced requests are dropped, not queued, when they repeat the state or come within 0.1 s of
// the last change: after a change at 10.00, one at 10.05 is lost. Callers must ask again, as
// PosePlayer does on each call.
void NetworkedPlayer::AnimTransition(AnimationState state, bool force) {
  if (state == animationState && !force) return;
  if (Time::time - lastStateChange < 0.1f && !force) return;
  if (!animator && body) animator = body->anim ? body->anim.get() : body->GetComponent<Animator>();
  if (Animator* a = animator.get()) {
    AnimRow row = RowOf(state);
    if (row.trigger) {
      if (row.pickingUp >= 0) a->SetBool("PickingUp", row.pickingUp == 1);
      a->SetTrigger(row.trigger);
    }
  }
  // Recorded even for states without a trigger, so the repeat and time checks cover those too.
  animationState = state;
  lastStateChange = Time::time;
}

void NetworkedPlayer::StartFireEffect() {
  firing_ = true;
  if (fireEffect) fireEffect->StartEffect();
  if (body) body->ShowShootingHead();
}

void NetworkedPlayer::StopFireEffect() {
  firing_ = false;
  if (fireEffect) fireEffect->StopEffect();
  if (body) body->ShowNormalHead();
}

// The effect is not started directly here; this client gets it through the same call as the
// others, and without a network view nothing starts.
void NetworkedPlayer::ShortDown() {
  if (NetworkView* v = networkView()) v->Rpc("StartFireEffect", RpcTarget::All);
}

void NetworkedPlayer::ShortUp() {
  if (NetworkView* v = networkView()) v->Rpc("StopFireEffect", RpcTarget::All);
  // Cleared even without a network view, so CameraOffset stops leaning toward the aim.
  attackOffset = Vector3();
}

void NetworkedPlayer::UpdateRunSpeed() {
  // Covers a share of the remaining gap: from 4 toward 6 with a 0.02 s frame, a tenth of 2 gives
  // 4.2.
  if (modifiedRunSpeed != runSpeed) modifiedRunSpeed = Mathf::Lerp(modifiedRunSpeed, runSpeed, 5 * Time::deltaTime);
}

void NetworkedPlayer::InputMovement() {
  if (Input::GetKeyDown(KeyCode::Z)) return;
  Debug::LogVerbose("移动");
  Vector2 aim = InputManager::AttackInput();
  if (Transform* bp = BodyPivot()) {
    Vector3 e = Joystick::Qu().eulerAngles();
    // Roll is dropped so that the body turns and pitches but does not lean sideways.
    bp->SetRotation(Quaternion::Euler(e.x, e.y, 0));
  }
  Vector3 dir;
  Vector2 move = InputManager::MoveInput();
  // Only the direction of the stick counts, not how far it is pushed: (0.3, 0.4) becomes (0.6, 0,
  // 0.8). A zero stick leaves dir at zero.
  if (move.x != 0 || move.y != 0) dir = Vector3(move.x, 0, move.y).normalized();
  if (!animator && body) animator = body->anim ? body->anim.get() : body->GetComponent<Animator>();
  static const std::string kPickingUp = "PickingUp";
  if (animator && animator->GetBool(kPickingUp)) dir = Vector3();
  moveOffset = dir;

  float dt = Time::deltaTime;
  if (GameObject* ind = aimIndicator.get()) {
    if ((aim.x == 0 && aim.y == 0) || Time::time <= nextFire) {
      ind->SetActive(false);
      // Back to the hidden scale, so the indicator grows afresh the next time it is shown.
      ind->transform().SetLocalScale(aimIndicatorHiddenScale);
    } else {
      ind->SetActive(true);
      ind->transform().SetLocalScale(
          Vector3::MoveTowards(ind->transform().localScale(), aimIndicatorFullScale, 5 * dt));
    }
  }

  const float speed = (IsFiring() ? walkSpeed : modifiedRunSpeed) * speedMultiplier;
  const float step = speed * dt;
  const Vector3 position = transform().position();
  const Vector3 delta = dir * step;
  const Vector3 target = position + delta;
  // Half a step of slack for snapping. At speed 5 and 0.02 s the step is 0.1 and the limit 0.15;
  // it does not depend on dir, so it holds when standing too.
  intendedDist = 1.5f * step;

  // The nearest walkable point decides only whether it lies within 3 units, so the search need
  // not look farther than that (a miss there is the same death as a far point).
  if (!standingSample.Sample(target, navMeshHit0, kOffMeshSearch, NavMesh::AllAreas) ||
      Vector3::Distance(navMeshHit0.position, target) > kOffMeshDeath) {
    if (NetworkView* v = networkView()) {
      v->Rpc("Die", RpcTarget::All, Vector3(), 0.0f);
      // Sends the queued death call now instead of leaving it for the next regular send.
      if (v->client()) v->client()->SendOutgoingCommands();
    }
    return;
  }
  Vector3 destination = navMeshHit0.position;
  // A long frame or a far snap could carry the avatar across a gap or around a corner, so those
  // cases are checked along the mesh. Ordinary short steps skip the ray.
  bool needRay = dt >= 0.09f || Vector3::Distance(navMeshHit0.position, position) > intendedDist;
  if (needRay) {
    // True means a mesh edge blocks the way, and the avatar stops at that edge.
    if (NavMesh::Raycast(position, navMeshHit0.position, navMeshHit1, NavMesh::AllAreas))
      destination = navMeshHit1.position;
  }
  if (navMeshHit0.mask != lastArea) {
    if (body) body->surfaceType = FootstepZone::NavMaskToSurfaceType(navMeshHit0.mask);
    lastArea = navMeshHit0.mask;
  }
  if (TutorialManager* tutorial = TutorialManager::Current()) {
    tutorial->PlayerMoved(Vector3::Distance(position, destination));
    if (IsFiring()) tutorial->PlayerShot(dt);
  }
  transform().SetPosition(destination);
  // Taken from the wanted step, not the corrected one, so it stays at full speed against an edge.
  // A zero dt would divide by zero.
  moveVelocity = dt > 0 ? delta / dt : Vector3();
}

void NetworkedPlayer::PosePlayer() {
  Vector3 disp = transform().position() - lastPos;
  disp.y = 0;
  // The threshold is per call, not per second; smaller shifts count as standing.
  if (disp.magnitude() < 0.01f) disp = Vector3();
  // Moves a fifth of the way per call, which keeps the legs from snapping round on a sudden turn.
  moveDirection = Vector3::Lerp(moveDirection, disp, 0.2f);
  if (Transform* hp = HeadPivot()) hp->SetLocalRotation(Quaternion::identity);
  Transform* bp = BodyPivot();
  if (disp == Vector3()) {
    AnimTransition(IsFiring() ? AnimationState::IDLE_SHOOT : AnimationState::IDLE, false);
    if (bp) targetLegDirection = bp->forward();
  } else if (bp) {
    targetLegDirection = ComputeLegDirection(moveDirection, bp->forward());
  }
  // Must follow the comparison above, or the next displacement would be measured from the wrong
  // place.
  lastPos = transform().position();
}

// With aim (0,0,1) and movement (1,0,0) the angle is +90; when firing, the legs are turned back by
// 90 degrees to (0,0,1), so they face the aim while the avatar sidesteps right.
NetworkedPlayer::Gait NetworkedPlayer::GaitFor(const Vector3& moveVec, const Vector3& aimVec, bool firing) {
  Vector3 right = Vector3::Cross(Vector3::up, aimVec);
  float angle = Vector3::Angle(moveVec, aimVec);
  // Angle gives 0 to 180 without a side; the sign makes left negative.
  if (Vector3::Dot(moveVec, right) < 0) angle = -angle;
  if (angle >= -45 && angle < 45) return {firing ? AnimationState::WALK_FORWARD_SHOOT : AnimationState::RUN, moveVec};
  if (!firing) return {AnimationState::RUN, moveVec};
  if (angle >= 45 && angle <= 135)
    return {AnimationState::WALK_RIGHT_SHOOT, Quaternion::AngleAxis(-90, Vector3::up) * moveVec};
  if (angle > 135 || angle < -135) return {AnimationState::WALK_BACKWARD_SHOOT, -moveVec};
  if (angle >= -135 && angle < -45)
    return {AnimationState::WALK_LEFT_SHOOT, Quaternion::AngleAxis(90, Vector3::up) * moveVec};
  // The ranges above cover every real angle, so only a NaN angle gets here.
  return {AnimationState::RUN, moveVec};
}

Vector3 NetworkedPlayer::ComputeLegDirection(const Vector3& moveVec, const Vector3& aimVec) {
  Gait g = GaitFor(moveVec, aimVec, IsFiring());
  // The gate may drop this change, yet the leg direction is still returned and used.
  AnimTransition(g.state, false);
  return g.legs;
}

void NetworkedPlayer::AimUpOrDown() {
  Transform* arm = rightArmTransform.get();
  Body* b = body.get();
  Transform* bp = b ? b->bodyPivot.get() : nullptr;
  if (!arm || !bp) return;
  // Zero means not resolved yet, so a missing layer is looked up again on the next call and the
  // gun stays down meanwhile. Layer 8 would give 256.
  if (aimUpMask == 0) {
    int layer = LayerMask::NameToLayer("Obstacles");
    aimUpMask = layer >= 0 ? 1 << layer : 0;
  }
  // Only whether something is there matters: the ray may stop at the first hit it finds.
  if (aimUpMask != 0 && Physics::Raycast(arm->position(), bp->forward(), 1.52f, aimUpMask)) {
    aimingUp = true;
    b->AimUp();
  } else {
    aimingUp = false;
    b->AimDown();
  }
}

Vector3 NetworkedPlayer::CameraOffset() const {
  if (moveOffset == Vector3()) return attackOffset * maxCameraOffset;
  if (attackOffset == Vector3()) return moveOffset * maxCameraOffset * 0.5f;
  // Aim dominates: with a maximum of 4, moving right and aiming forward at full length gives 0.3
  // right and 3.4 forward.
  return Vector3::Lerp(moveOffset * maxCameraOffset * 0.5f, attackOffset * maxCameraOffset, 0.85f);
}

bool NetworkedPlayer::StepFov(float& fov, float target, float dt) {
  // A non-finite value would never ease to the target, so it is replaced at once.
  if (!std::isfinite(fov) || std::fabs(fov - target) <= 0.01f) {
    fov = target;
    return true;
  }
  fov = Mathf::Lerp(fov, target, 3 * dt);
  return false;
}

// The view eases toward its target and ends there (an exact float comparison might never hold).
Routine NetworkedPlayer::ChangeCameraFov(float multiplier) {
  Camera* cam = Camera::main();
  if (!cam) co_return;
  // The camera may be destroyed between frames; the Ref shows that after each wait, where a raw
  // pointer would dangle.
  Ref<Camera> held(cam);
  // Based on baseFov, not the current view, so repeated calls do not multiply up.
  const float target = baseFov * multiplier;
  for (;;) {
    if (!held) co_return;
    if (StepFov(held->fieldOfView, target, Time::deltaTime)) co_return;
    co_await EndOfFrame{};
  }
}

}  // namespace game
