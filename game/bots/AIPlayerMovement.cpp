// The bot avatar at work on its simulator: human proximity, weapon choice, walking the agent's
// path (links included), the noise-smoothed aim, line of sight, firing, grenades, posing.
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/net/Net.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Transform.h"
#include "game/bots/AIController.h"
#include "game/bots/AIPlayer.h"
#include "game/combat/body/Body.h"
#include "game/core/jobs/Job.h"
#include "game/core/profile/GameController.h"
#include "game/match/MatchManager.h"
#include "game/match/world/FootstepZone.h"

namespace game {

using namespace engine;

namespace {
// Each frame AIMovement picks a weapon, finds the next step along the path, aims, decides on
// firing and only then writes position and body rotation. The controller supplies the target; the
// aim stays zero unless that target is within range and in clear sight, and a zero aim stops the
// fire. Violent is a second gate, opened by nearby humans or by violence off screen. PosePlayer
// turns the results into pivot rotations and animation, and randomly spaced time stamps limit how
// often the side checks run.
constexpr int lineOfSightMask = 1 << 10;
constexpr float clearSightTurnRate = 200;
constexpr int aimBreaksToBerzerk = 3;
// Squared distance, compared with sqrMagnitude: 25 means closer than 5 units. The grenade minimum
// of 9 likewise means 3 units.
constexpr float closeRangeSqr = 25;
constexpr float grenadeMinSqr = 9;
constexpr float grenadeMaxAngle = 10;
constexpr float snapSmoothSpeed = 6;
// Units per second for the tip of a direction vector, not degrees: at 0.02 s a frame the leg
// direction may shift by 0.8.
constexpr float legTurnRate = 40;
}  // namespace

// EASY and MEDIUM share the default. The result is multiplied by the frame time, so 240 at 0.02 s
// allows 4.8 degrees in that frame.
float AIPlayer::TurnRateFor(Difficulty difficulty) {
  switch (difficulty) {
    case Difficulty::HARD: return 480;
    case Difficulty::PRO: return 960;
    default: return 240;
  }
}

void AIPlayer::GrenadeIntervalFor(Difficulty difficulty, float& min, float& max) {
  switch (difficulty) {
    case Difficulty::EASY: min = 6, max = 16; return;
    case Difficulty::MEDIUM: min = 4, max = 10; return;
    case Difficulty::HARD: min = 2, max = 6; return;
    default: min = 1, max = 3;
  }
}

NetworkedPlayer* AIPlayer::Target() const {
  AIController* c = aiController.get();
  return c ? c->target.get() : nullptr;
}

void AIPlayer::CheckForRealPeople() {
  const float now = Time::time;
  if (now < nextCheckForRealPeople) return;
  // Between checks the old answer stands, so a human who walks away can count as near for up to
  // two more seconds.
  nearRealPeople = false;
  if (MatchManager* m = MatchManager::Instance()) {
    const Vector3 here = transform().position();
    for (const Ref<NetworkedPlayer>& ref : m->NetworkedPlayers()) {
      NetworkedPlayer* p = ref.get();
      // A view id of zero or more marks a bot; humans carry a negative one.
      if (!p || p->AiNetViewId() >= 0) continue;
      if (p->IsAlive() && (p->transform().position() - here).sqrMagnitude() < realPeopleSqrDist) {
        nearRealPeople = true;
        break;
      }
    }
  }
  nextCheckForRealPeople = now + Random::Range(1.0f, 2.0f);
}

void AIPlayer::SelectBestWeapon() {
  const float now = Time::time;
  if (now < nextBestWeaponCheck) return;
  NetworkedPlayer* target = Target();
  const bool close = target && (target->transform().position() - transform().position()).sqrMagnitude() < closeRangeSqr;
  struct Option {
    Gun::Type type;
    const Gun::DescriptorPtr& descriptor;
    std::int32_t ammo;
  };
  const Option shotgun{Gun::Type::SHOTGUN, shotgunDescriptor, shotgunAmmo};
  const Option smg{Gun::Type::SMG, smgDescriptor, smgAmmo};
  const Option rifle{Gun::Type::RIFLE, rifleDescriptor, rifleAmmo};
  // The first entry with a descriptor and at least one round wins. At long range that is rifle,
  // SMG, shotgun; at close range the ends swap, giving shotgun, SMG, rifle.
  const Option* order[3] = {&rifle, &smg, &shotgun};
  if (close) order[0] = &shotgun, order[2] = &rifle;
  const Option* chosen = nullptr;
  for (const Option* o : order)
    if (o->descriptor && o->ammo >= 1) {
      chosen = o;
      break;
    }
  // Descriptors are compared first so that holding the right gun does not start a switch at every
  // check. The pistol is the fallback and its ammunition is not looked at.
  if (chosen) {
    if (chosen->descriptor != currentGunDescriptor) SwitchToGun(chosen->type);
  } else if (pistolDescriptor && currentGunDescriptor != pistolDescriptor) {
    SwitchToGun(Gun::Type::PISTOL);
  }
  nextBestWeaponCheck = now + Random::Range(0.5f, 1.0f);
}

void AIPlayer::AIMovement() {
  SelectBestWeapon();
  AIController* controller = aiController.get();
  NavMeshAgent* agent = navAgent.get();
  if (!controller || !agent) return;
  const float now = Time::time;
  const float dt = Time::deltaTime;
  const Vector3 position = transform().position();
  // Kept from before the move; the velocity at the end of this method is measured against it.
  lastAiPosition = position;

  if (now > nextSurfaceCheck) {
    if (NavMesh::SamplePosition(agent->nextPosition(), surfaceHit, 0.5f, NavMesh::AllAreas) &&
        surfaceHit.mask != lastArea) {
      if (body) body->surfaceType = FootstepZone::NavMaskToSurfaceType(surfaceHit.mask);
      lastArea = surfaceHit.mask;
    }
    nextSurfaceCheck = now + surfaceCheckCadence;
  }
  // Zero stands for not drawn yet. The random offsets place each bot elsewhere in the noise, so
  // that bots do not waver in step.
  if (smoothTimeOffset == 0) smoothTimeOffset = Random::Range(0.0f, 100.0f);
  if (smoothPerlinOffset == 0) smoothPerlinOffset = Random::Range(0.0f, 100.0f);

  const bool onLink = agent->isOnOffMeshLink();
  const OffMeshLinkData link = onLink ? agent->currentOffMeshLinkData() : OffMeshLinkData{};
  // The speed the agent was given last frame carries the bot along its link.
  const float linkStep = agent->speed * dt;
  Vector3 stepPoint;
  if (onLink && link.activated) {
    stepPoint = Vector3::MoveTowards(position, link.endPos, linkStep);
    lastOffMeshEndPos = link.endPos;
  } else if (onLink) {
    // An inactive link's own end is not used; the end remembered while it was active completes the
    // crossing.
    stepPoint = Vector3::MoveTowards(position, lastOffMeshEndPos, linkStep);
  } else {
    stepPoint = agent->nextPosition();
  }
  const Vector3 step = stepPoint - position;
  // A zero step has no direction to look along, so a standing bot keeps its present facing.
  Quaternion desired = step == Vector3() ? bodyRotation : Quaternion::LookRotation(step, Vector3::up);
  float turnRate = TurnRateFor(GameController::difficulty);
  // Running is the default speed; clear sight of the target lowers it to walkSpeed further down.
  agent->speed = speedMultiplier * RunSpeed();

  Vector3 aim;
  if (NetworkedPlayer* target = controller->target.get()) {
    const float noise = Mathf::Clamp01(Mathf::PerlinNoise(smoothPerlinOffset, now + smoothTimeOffset));
    smoothSpeed = 10 * noise * aimStrength;
    const Vector3 targetPos = target->transform().position();
    // With aimStrength 1, noise 0.5 gives speed 5, which closes a tenth of the gap in a 0.02 s
    // frame; noise 0.7 gives 7 and snaps onto the target.
    if (smoothSpeed >= snapSmoothSpeed) smoothedTarget = targetPos;
    else smoothedTarget = Vector3::Lerp(smoothedTarget, targetPos, smoothSpeed * dt);
    const Vector3 toTarget = targetPos - position;
    const float distance = toTarget.magnitude();
    Vector3 flat(toTarget.x, 0, toTarget.z);
    if (distance < range) {
      // The ray runs level from half a unit above the bot's position, so a difference in height
      // does not tilt it.
      const bool blocked = Physics::Raycast(position + Vector3(0, 0.5f, 0), flat.normalized(), distance,
                                            lineOfSightMask);
      const bool human = target->AiNetViewId() < 0;
      if (blocked && human) {
        if (lastAimBreakTarget == target) {
          // aimIsBroken makes a long blockage count once, not once a frame. Clear sight resets it,
          // so losing the same human a third time calls Berzerk and restarts the count.
          if (!aimIsBroken && ++numAimBreaks >= aimBreaksToBerzerk) {
            controller->Berzerk();
            numAimBreaks = 0;
          }
        } else {
          lastAimBreakTarget = target;
        }
        aimIsBroken = true;
      } else if (blocked) {
        lastAimBreakTarget = nullptr;
        numAimBreaks = 0;
      } else {
        Vector3 toAim = smoothedTarget - position;
        // Below, only whether aim is zero matters; the turning itself follows desired, which keeps
        // the height difference.
        aim = Vector3(toAim.x, 0, toAim.z).normalized();
        agent->speed = walkSpeed;
        if (toAim != Vector3()) desired = Quaternion::LookRotation(toAim, Vector3::up);
        aimIsBroken = false;
        // Slower than the rate of any difficulty, so the body turns more gently while it has its
        // target in view.
        turnRate = clearSightTurnRate;
        lastAimBreakTarget = target;
      }
    }
  } else {
    // Without a target the aim point travels with the bot and keeps its offset, instead of being
    // left behind.
    smoothedTarget += step;
  }
  // Clearing the aim also resets fireIntentStart below, so even a short pause costs a full new
  // fireDelay before the next shot.
  if (now < pauseFiringUntil) aim = Vector3();

  NetworkView* view = networkView();
  if (aim != Vector3() && Violent()) {
    // -1 means no intent. With fireDelay 2, an intent that starts at 10 s and is not interrupted
    // opens fire after 12 s.
    if (fireIntentStart == -1) fireIntentStart = now;
    if (now > fireIntentStart + fireDelay) {
      // The IsFiring test keeps the room from getting the same call every frame.
      if (!IsFiring() && view) view->Rpc("StartFireEffect", RpcTarget::All);
      TryThrowGrenade();
    }
  } else {
    fireIntentStart = -1;
    if (IsFiring() && view) view->Rpc("StopFireEffect", RpcTarget::All);
  }
  if (fireIntentStart != -1) turnRate = clearSightTurnRate;

  if (!onLink) {
    // A write marks the whole rig as moved for the physics world: a standing bot writes nothing.
    if (stepPoint != position) transform().SetPosition(stepPoint);
    cancelOffMeshLink = false;
  } else if (cancelOffMeshLink) {
    // SetDestination asked to leave the link: the agent is put back at the bot's position and the
    // step along the link is dropped.
    agent->Warp(position);
    cancelOffMeshLink = false;
  } else {
    transform().SetPosition(stepPoint);
    // Exact equality works because MoveTowards returns the end point itself once it lies within
    // one step.
    if (stepPoint == (link.activated ? link.endPos : lastOffMeshEndPos)) agent->CompleteOffMeshLink();
  }
  bodyRotation = Quaternion::RotateTowards(bodyRotation, desired, turnRate * dt);
  moveVelocity = dt > 0 ? (transform().position() - lastAiPosition) / dt : Vector3();
}

bool AIPlayer::Violent() {
  NetworkedPlayer* target = Target();
  if (GameController::difficulty == Difficulty::EASY && target && target->AiNetViewId() < 0) {
    // Started at the first need and then left running; on EASY its flag holds fire against humans
    // only.
    if (!easyPauseJob.valid()) easyPauseJob = Job(EasyPauseCycle(Ref<AIPlayer>(this)));
    if (easyPause) return false;
  }
  if (nearRealPeople || ViolentOffScreen()) return true;
  // Between two bots, it is enough that either one has turned violent off screen.
  if (auto* other = dynamic_cast<AIPlayer*>(target)) return other->ViolentOffScreen();
  return false;
}

bool AIPlayer::ViolentOffScreen() {
  if (violentOffScreen) return true;
  const float p = Mathf::Clamp01(Mathf::InverseLerp(violentOffScreenStart, fullViolenceTime, Time::time));
  // The chance side grows from 0.5 to 1 between the two times, and the result latches once true.
  // With a threshold of 0.75, start 60 and full 120, the bot turns violent just after 90 s.
  violentOffScreen = violentOffScreenThreshold < 0.5f + 0.5f * p;
  return violentOffScreen;
}

Routine AIPlayer::EasyPauseCycle(Ref<AIPlayer> bot) {
  // The cycle ends with its bot: it never reaches through a handle whose bot is gone.
  while (bot) {
    bot->easyPause = false;
    // A pause resets the fire intent, so fireDelay is added to leave about 0.5 to 2 seconds of
    // actual shooting.
    co_await Seconds{bot->fireDelay + Random::Range(0.5f, 2.0f)};
    if (!bot) co_return;
    bot->easyPause = true;
    co_await Seconds{Random::Range(0.0f, 2.0f)};
    if (!bot) co_return;
    bot->easyPause = false;
  }
}

void AIPlayer::TryThrowGrenade() {
  const float now = Time::time;
  if (now < nextGrenadeThrowTry) return;
  if (NetworkedPlayer* target = Target(); target && grenades >= 1) {
    const Vector3 to = target->transform().position() - transform().position();
    if (to.sqrMagnitude() >= grenadeMinSqr && Vector3::Angle(bodyRotation * Vector3::forward, to) < grenadeMaxAngle)
      UseGrenade();
  }
  float min = 1, max = 3;
  GrenadeIntervalFor(GameController::difficulty, min, max);
  // The next try is put off even when nothing was thrown, so a bad angle is not tested again every
  // frame.
  nextGrenadeThrowTry = now + Random::Range(min, max);
}

void AIPlayer::SetDestination(const Vector3& destination) {
  NavMeshAgent* agent = navAgent.get();
  if (!agent || !agent->isActiveAndEnabled() || !agent->isOnNavMesh()) return;
  // Only a flag is set here; AIMovement takes the agent off the link in its next pass.
  if (agent->isOnOffMeshLink()) cancelOffMeshLink = true;
  agent->SetDestination(destination);
}

void AIPlayer::ZeroSmoothedTarget() {
  const Vector3 here = transform().position();
  if (Transform* bp = BodyPivot()) {
    // The aim restarts six units straight ahead of the body, or in a random level direction when
    // there is no pivot, and must drift to the target again.
    smoothedTarget = here + 6 * bp->forward().normalized();
    return;
  }
  smoothedTarget = here + 6 * (Quaternion::AngleAxis(Random::Range(0.0f, 360.0f), Vector3::up) * Vector3::forward);
}

void AIPlayer::PauseFiring() { pauseFiringUntil = Time::time + Random::Range(0.1f, 0.3f); }

void AIPlayer::PosePlayer() {
  if (!IsAlive()) return;
  Vector3 disp = transform().position() - lastPos;
  disp.y = 0;
  // Moves under 0.01 units count as standing, so tiny shifts do not set the legs walking.
  if (disp.magnitude() < 0.01f) disp = Vector3();
  moveDirection = Vector3::Lerp(moveDirection, disp, 0.2f);
  Transform* bp = BodyPivot();
  NetworkView* v = networkView();
  if (bp && v && v->isMine() && !(bp->rotation() == bodyRotation)) bp->SetRotation(bodyRotation);
  if (Transform* hp = HeadPivot(); hp && !(hp->localRotation() == Quaternion::identity))
    hp->SetLocalRotation(Quaternion::identity);
  if (disp == Vector3()) {
    AnimTransition(IsFiring() ? AnimationState::IDLE_SHOOT : AnimationState::IDLE, false);
    if (bp) targetLegDirection = bp->forward();
  } else if (bp) {
    targetLegDirection = ComputeLegDirection(moveDirection, bp->forward());
  }
  if (Transform* lp = LegsPivot()) {
    const Vector3 facing = lp->forward();
    const Vector3 legs = Vector3::MoveTowards(facing, targetLegDirection, legTurnRate * Time::deltaTime);
    if (legs != facing) lp->SetForward(legs);
  }
  // Must come last: the next call measures its displacement from here.
  lastPos = transform().position();
}

}  // namespace game
