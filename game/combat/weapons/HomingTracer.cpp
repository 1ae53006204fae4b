/*
 * Flies a steering shot over a limited range. Init clears what the last flight left, Cast starts
 * the speed and bars contact with the shooter, and Update then adds up the distance that Steer
 * reports until the range is passed.
 */
#include "game/combat/weapons/HomingTracer.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"

namespace game {

using namespace engine;

MF_COMPONENT(HomingTracer);

void HomingTracer::Init() {
  BulletTracer::Init();
  target = nullptr;
  didHit = false;
  doesHit = false;
  firstTarget = true;
  nextHitTargetAcquire = 0;
  lastPos = Vector3();
  if (auto* rb = GetComponent<Rigidbody>()) {
    rb->SetVelocity(Vector3());
    rb->SetAngularVelocity(Vector3());
  }
}

void HomingTracer::Cast(bool hits, const std::vector<Collider*>&) {
  adjustedSpeed = speed;
  if (NetworkedPlayer* from = shooter.get())
    for (Collider* mine : gameObject().GetComponents<Collider>())
      for (Collider* theirs : from->gameObject().GetComponentsInChildren<Collider>(true))
        Physics::IgnoreCollision(mine, theirs);
  doesHit = hits;
}

void HomingTracer::Update() {
  if (RemoveWhenDue() || !inUse || didHit) return;
  if (adjustedSpeed <= 0) return;
  // The range is tested before the step, so a flight can overshoot by one step: with range 100 and
  // steps of 3, a shot at 99 moves to 102 and stops on the next frame.
  if (distanceTravelled > range) {
    WaitThenDestroy(1, timeToLive, true);
    adjustedSpeed = 0;
    return;
  }
  distanceTravelled += Steer();
}

}  // namespace game
