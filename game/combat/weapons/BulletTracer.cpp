// The tracer's hit test at launch, its visual flight, its impact and its return to the pool.
#include "game/combat/weapons/BulletTracer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/net/Net.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/weapons/HologramEnemy.h"
#include "game/combat/weapons/ImpactEffect.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/core/sound/SoundManager.h"
#include "game/match/MatchManager.h"
#include "game/progression/missions/MissionsManager.h"
#include "game/match/world/PlayAreaWall.h"

namespace game {

using namespace engine;

MF_COMPONENT(BulletTracer);

namespace {
// Far beyond any gun's range; keeps a peer's record from sending rays across the world.
constexpr float kMaxRange = 1000;
}  // namespace

void BulletTracer::Describe(TypeBuilder& t) {
  t.Field("speed", &BulletTracer::speed)
      .Field("timeToLive", &BulletTracer::timeToLive)
      .Field("layerMask", &BulletTracer::layerMask)
      .Field("destroyEffect", &BulletTracer::destroyEffect)
      .Field("hitSound", &BulletTracer::hitSound)
      .Field("basicEffect", &BulletTracer::basicEffect)
      .Field("rangeEndEffect", &BulletTracer::rangeEndEffect);
}

void BulletTracer::Awake() {
  auto collect = [](GameObject* root, Particles& out) {
    out.clear();
    if (!root) return;
    // Inactive children are included, because rangeEndEffect is switched off at launch and its
    // particles must still be found.
    for (ParticleSystem* p : root->GetComponentsInChildren<ParticleSystem>(true)) out.emplace_back(p);
  };
  collect(&gameObject(), all_);
  collect(basicEffect.get(), basic_);
  collect(rangeEndEffect.get(), rangeEnd_);
}

void BulletTracer::PlayParticles(const Particles& list, bool play) {
  for (const Ref<ParticleSystem>& r : list) {
    ParticleSystem* p = r.get();
    if (!p) continue;
    if (play) {
      p->Play();
    } else {
      p->Stop();
    }
  }
}

// Clears what the pooled instance kept from its last shot. The launcher fills in the per-shot
// fields, then calls Init, then Cast; until Cast sets the speed the tracer stands still.
void BulletTracer::Init() {
  distanceTravelled = 0;
  adjustedSpeed = 0;
  hitPlayer = false;
  removeAt_ = {-1, -1, -1};
  // The fallback removal, three seconds after launch whatever happens. It also cuts an impact
  // short: a hit after 2 s with a timeToLive of 3 is cleared at 3 s, not at 5. The slots must be
  // emptied before this call.
  WaitThenDestroy(0, 3, false);
  inUse = true;
  rangedOut = false;
  if (basicEffect) {
    basicEffect->SetActive(true);
    PlayParticles(basic_, true);
  }
  if (rangeEndEffect) rangeEndEffect->SetActive(false);
}

void BulletTracer::Cast(bool hits, const std::vector<Collider*>& ignore) {
  doesHit = hits;
  doesRender = true;
  // NaN, infinite and negative ranges become 0, so an infinite one does not end up as kMaxRange.
  if (!std::isfinite(range) || range < 0) range = 0;
  range = std::min(range, kMaxRange);
  rangedOut = false;
  adjustedSpeed = speed;
  const Vector3 forward = transform().forward();
  const Vector3 origin = transform().position();
  // The ray starts half a unit behind the origin, and hit.distance counts from there: with a range
  // of 10 a hit counts up to 9.5 units ahead of the origin. The loop ends at the first collider it
  // does not skip, so it relies on the hits coming nearest first.
  std::vector<RaycastHit> found = Physics::RaycastAll(origin - forward * 0.5f, forward, range + 2, layerMask.value);
  for (const RaycastHit& hit : found) {
    Collider* c = hit.collider.get();
    if (!c) continue;
    bool skip = false;
    for (Collider* i : ignore) skip = skip || i == c;
    if (skip) continue;
    NetworkedPlayer* victim = c->gameObject().GetComponentInParent<NetworkedPlayer>(true);
    // The shooter's own colliders let the shot through.
    if (victim && victim == shooter.get()) continue;
    if (doesHit && victim) {
      NetworkedPlayer* from = shooter.get();
      NetworkView* vv = victim->networkView();
      NetworkView* sv = from ? from->networkView() : nullptr;
      // The message names both avatars by view id, so nothing is sent until both have one.
      if (from && vv && sv && vv->viewId() != 0 && sv->viewId() != 0) {
        hitPlayer = true;
        if (hit.distance < range) {
          // Only the local player's shots are reported to the missions.
          if (from == NetworkedPlayer::myPlayer.get())
            if (MissionsManager* missions = MissionsManager::Instance())
              missions->HitPlayer(vv->controller(), victim->AiNetViewId(), KillGoal());
          NetClient* client = vv->client();
          double stamp = client ? client->time() : 0.0;
          // Goes to the victim's controller alone, and the queue is flushed right after so that
          // the hit does not wait for the next regular send.
          vv->Rpc("HitCheck", vv->controller(), damage, origin, forward, static_cast<std::int32_t>(sv->viewId()),
                  static_cast<std::int32_t>(from->AiNetViewId()), 0.0, stamp);
          if (client) client->SendOutgoingCommands();
        }
      }
    } else if (doesHit && hit.distance < range) {
      if (auto* hologram = c->gameObject().GetComponentInParent<HologramEnemy>(true)) hologram->Hit();
    }
    // Set for walls and avatars alike, also when doesHit is false, so a tracer that may not deal
    // damage still stops in the right place.
    explosionPoint = hit.point;
    endPlaneNormal = forward;
    return;
  }
  // With nothing in the way the end plane lies 100 units ahead, and the flight ends there or at
  // the range, whichever comes first.
  explosionPoint = origin + forward * 100;
  endPlaneNormal = forward;
  doesRender = PlayAreaWall::ArCullTest(origin);
  if (!doesRender) PlayParticles(basic_, false);
}

MissionGoal BulletTracer::KillGoal() const {
  // Without a descriptor the kill counts as a pistol's, as it does for types the switch does not
  // list.
  if (!gunDescriptor) return MissionGoal::PISTOL_KILLS;
  switch (gunDescriptor->type) {
    case Gun::Type::SMG: return MissionGoal::SMG_KILLS;
    case Gun::Type::RIFLE: return MissionGoal::RIFLE_KILLS;
    case Gun::Type::SHOTGUN: return MissionGoal::SHOTGUN_KILLS;
    default: return MissionGoal::PISTOL_KILLS;
  }
}

void BulletTracer::AcquireTarget() {
  seekTarget = nullptr;
  MatchManager* m = MatchManager::Instance();
  if (!m) return;
  const Vector3 at = transform().position();
  Vector3 ahead = transform().forward();
  ahead.y = 0;
  // Starts as the range left and shrinks with each find, so the nearest wins: a range of 30 with
  // 12 flown admits only avatars closer than 18.
  float best = range - distanceTravelled;
  for (const Ref<NetworkedPlayer>& r : m->networkedPlayers()) {
    NetworkedPlayer* p = r.get();
    if (!p || p == shooter.get()) continue;
    Vector3 offset = p->transform().position() - at;
    offset.y = 0;
    const float d = offset.magnitude();
    if (d < best && Vector3::Angle(ahead, offset) <= 30) {
      best = d;
      seekTarget = p;
    }
  }
}

void BulletTracer::WaitThenDestroy(int slot, float waitTime, bool stopParticles) {
  if (slot < 0 || slot >= static_cast<int>(removeAt_.size())) return;
  if (stopParticles) PlayParticles(all_, false);
  // A second call for the same slot replaces its time. A negative entry means that nothing is
  // scheduled.
  removeAt_[slot] = Time::time + waitTime;
}

void BulletTracer::Remove() {
  removeAt_ = {-1, -1, -1};
  // Guards the pool: a second removal of the same shot ends here and is not counted.
  if (!inUse) return;
  PlayParticles(all_, false);
  inUse = false;
  ++poolReturns;
  ObjectPoolManager::DestroyPooled(&gameObject());
}

bool BulletTracer::RemoveWhenDue() {
  for (float due : removeAt_) {
    if (due >= 0 && Time::time >= due) {
      Remove();
      return true;
    }
  }
  return false;
}

void BulletTracer::Update() {
  // Comes before the speed test, because a tracer that has stopped still has to be removed.
  if (RemoveWhenDue()) return;
  if (!inUse) return;
  float step = adjustedSpeed * Time::deltaTime;
  distanceTravelled += step;
  if (adjustedSpeed == 0) return;
  // Past its range the shot slows to a fifth and lives 0.2 s more: at speed 100 it drifts on at
  // 20, about 4 units.
  if (distanceTravelled > range && !rangedOut) {
    WaitThenDestroy(1, 0.2f, false);
    rangedOut = true;
    adjustedSpeed *= 0.2f;
    if (doesRender && rangeEndEffect) {
      rangeEndEffect->SetActive(true);
      PlayParticles(rangeEnd_, true);
    }
    return;
  }
  Vector3 next = transform().position() + transform().forward() * step;
  // Tests whether the next step would cross the plane through the end point, so a long step cannot
  // jump over it. With the end 10 units ahead, 9.5 flown and a step of 1, the product is 0.5 and
  // the tracer stops on the point.
  if (Vector3::Dot(next - explosionPoint, endPlaneNormal) > 0) {
    adjustedSpeed = 0;
    if (rangeEndEffect && rangeEndEffect->activeSelf()) PlayParticles(rangeEnd_, false);
    // A shot past its range ends without sound or impact; its removal is already scheduled.
    if (rangedOut) return;
    transform().SetPosition(explosionPoint);
    WaitThenDestroy(1, timeToLive, true);
    if (hitPlayer) SoundManager::PlaySoundAt(hitSound, explosionPoint, 1);
    if (destroyEffect) {
      if (GameObject* fx = ObjectPoolManager::CreatePooled(destroyEffect, explosionPoint, transform().rotation()))
        if (auto* impact = fx->GetComponent<ImpactEffect>()) impact->Impact(doesRender);
    }
    return;
  }
  transform().SetPosition(next);
}

}  // namespace game
