/*
 * Steers a shot towards the nearest visible avatar and ends it on contact. A derived class calls
 * Steer once a frame after its Cast has set the speed; Steer renews the target when the search
 * period is over, turns, then sweeps the path ahead. The sweep and the physics callback both feed
 * Contact, which sorts what was touched, and EndFlight marks the shot as done so that nothing is
 * handled twice.
 */
#include "game/combat/weapons/SteeringTracer.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/net/Net.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Layers.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/core/sound/SoundManager.h"

namespace game {

using namespace engine;

namespace {
Vector3 Flat(Vector3 v) {
  v.y = 0;
  return v;
}
}  // namespace

void SteeringTracer::AcquireTarget() {
  target = nullptr;
  const Vector3 at = transform().position();
  const Vector3 heading = Flat(transform().forward());
  // Read once before the loop, so the first search keeps the first cone throughout even though
  // firstTarget is cleared at its first find.
  const float cone = firstTarget ? firstCone : laterCone;
  float best = 0;
  NetworkedPlayer* me = shooter.get();
  // Avatars are found by their capsules on the players' layer: a walk over every object of
  // the arena costs far more than the physics' own index.
  static const int players = LayerMask::GetMask({"Players"});
  std::vector<NetworkedPlayer*> seen;
  for (Collider* c : Physics::OverlapSphere(at, searchRadius, players, QueryTriggerInteraction::Ignore)) {
    NetworkedPlayer* p = c->gameObject().GetComponent<NetworkedPlayer>();
    if (!p || p == me || !p->IsAlive() || std::find(seen.begin(), seen.end(), p) != seen.end()) continue;
    seen.push_back(p);
    const Vector3 offset = p->transform().position() + Vector3(0, 0.5f, 0) - at;
    // Height is left out of the cone: an avatar 10 ahead and 10 up is at 0 degrees here, not 45.
    if (Vector3::Angle(heading, Flat(offset)) > cone) continue;
    const float length = offset.magnitude();
    // A length of zero can't be divided by, so the sight test is skipped for it.
    if (length > 0 && Physics::Raycast(at, offset / length, length, 1 << sightLayer, QueryTriggerInteraction::Ignore))
      continue;
    // The best length means nothing until a target is set, hence the first test.
    if (!target || length < best) {
      target = p;
      best = length;
      firstTarget = false;
    }
  }
  // Set even when nobody was found, so an empty search waits its period as well.
  nextHitTargetAcquire = Time::time + targetAcquirePeriod;
}

float SteeringTracer::Steer() {
  const float dt = Time::deltaTime;
  if (Time::time >= nextHitTargetAcquire) AcquireTarget();
  // A target that dies between searches is dropped, and the shot flies straight until the next
  // one.
  if (target && !target->IsAlive()) target = nullptr;
  if (NetworkedPlayer* t = target.get()) {
    const Vector3 offset = t->transform().position() + Vector3(0, 0.5f, 0) - transform().position();
    if (offset != Vector3())
      transform().SetRotation(Quaternion::RotateTowards(transform().rotation(),
                                                        Quaternion::LookRotation(offset, Vector3::up), turnRate * dt));
  }
  const float step = adjustedSpeed * dt;
  const Vector3 from = transform().position();
  const Vector3 forward = transform().forward();
  // The shot moves by its transform, which reports no contact with still geometry: the way
  // ahead is swept for what it would touch.
  if (step > 0) {
    if (ownColliders_.empty()) ownColliders_ = gameObject().GetComponentsInChildren<Collider>(true);
    float radius = 0;
    if (auto* s = GetComponent<SphereCollider>()) radius = s->radius;
    std::vector<RaycastHit> hits =
        radius > 0
            ? Physics::SphereCastAll(from, radius, forward, step, layerMask.value, QueryTriggerInteraction::Ignore)
            : Physics::RaycastAll(from, forward, step, layerMask.value, QueryTriggerInteraction::Ignore);
    for (const RaycastHit& h : hits) {
      Collider* c = h.collider.get();
      if (!c || std::find(ownColliders_.begin(), ownColliders_.end(), c) != ownColliders_.end()) continue;
      // The pairs that Cast told the physics to ignore are checked by hand for swept hits, with
      // the first own collider standing for all of them.
      if (Physics::GetIgnoreCollision(ownColliders_.empty() ? nullptr : ownColliders_.front(), c)) continue;
      // The shot is put at the point of contact first, since Contact takes the effect's and the
      // report's position from it. If the flight goes on, the full step below replaces this.
      transform().SetPosition(from + forward * h.distance);
      Contact(*c);
      if (didHit) return h.distance;
    }
  }
  transform().SetPosition(from + forward * step);
  return step;
}

void SteeringTracer::OnCollisionEnter(const Collision& collision) {
  if (Collider* c = collision.collider.get()) Contact(*c);
}

void SteeringTracer::Contact(Collider& other) {
  if (didHit) return;
  if (other.gameObject().layer() == sightLayer) {
    EndFlight(1);
    return;
  }
  NetworkedPlayer* victim = other.gameObject().GetComponent<NetworkedPlayer>();
  NetworkedPlayer* from = shooter.get();
  // Touching the shooter or something that isn't an avatar leaves the flight going.
  if (!victim || victim == from) return;
  // A shot cast as a miss still ends here with its effect, but reports no damage.
  if (doesHit) {
    NetworkView* vv = victim->networkView();
    NetworkView* sv = from ? from->networkView() : nullptr;
    if (vv && vv->viewId() != 0) {
      NetClient* client = vv->client();
      const double stamp = client ? client->time() : 0.0;
      const auto shooterId = static_cast<std::int32_t>(sv ? sv->viewId() : -1);
      const auto shooterBot = static_cast<std::int32_t>(from ? from->AiNetViewId() : -1);
      const Vector3 at = transform().position();
      const Vector3 forward = transform().forward();
      if (NetPlayer owner = vv->owner())
        vv->Rpc("HitCheck", owner, damage, at, forward, shooterId, shooterBot, 0.0, stamp);
      else vv->Rpc("HitCheck", RpcTarget::MasterClient, damage, at, forward, shooterId, shooterBot, 0.0, stamp);
      if (client) client->SendOutgoingCommands();
    }
  }
  EndFlight(2);
}

void SteeringTracer::EndFlight(int slot) {
  if (destroyEffect) ObjectPoolManager::CreatePooled(destroyEffect, transform().position(), transform().rotation());
  adjustedSpeed = 0;
  WaitThenDestroy(slot, timeToLive, true);
  didHit = true;
  SoundManager::PlaySoundAt(hitSound, transform().position(), 1);
}

}  // namespace game
