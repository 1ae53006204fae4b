/*
 * Flies a steering shot with no limit on distance. Start resets the search state, Cast must then
 * set the speed before Update moves it, and what Steer returns is dropped because nothing here
 * measures the path. A contact ends it through didHit.
 */
#include "game/combat/weapons/NeedleTracer.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"

namespace game {

using namespace engine;

MF_COMPONENT(NeedleTracer);

void NeedleTracer::Start() {
  firstTarget = true;
  didHit = false;
  nextHitTargetAcquire = 0;
  lastPos = Vector3();
}

void NeedleTracer::Cast(bool hits, const std::vector<Collider*>&) {
  doesHit = hits;
  adjustedSpeed = speed;
  NetworkedPlayer* from = shooter.get();
  Collider* theirs = from ? from->gameObject().GetComponent<Collider>() : nullptr;
  if (theirs)
    for (Collider* mine : gameObject().GetComponents<Collider>()) Physics::IgnoreCollision(mine, theirs);
}

void NeedleTracer::Update() {
  if (RemoveWhenDue() || !inUse || didHit) return;
  Steer();
}

}  // namespace game
