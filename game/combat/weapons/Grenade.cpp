// The grenade's launch, bounces, splash, fuse, blast and the followers' glide.
#include "game/combat/weapons/Grenade.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetStream.h"
#include "engine/net/NetworkView.h"
#include "engine/net/Rpc.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/sound/SoundManager.h"
#include "game/progression/missions/MissionsManager.h"
#include "game/match/world/Arena.h"

namespace game {

using namespace engine;

MF_COMPONENT(Grenade);

namespace {

// The call travels on the arena's network view, not the grenade's, so it does not depend on an
// object that Explode destroys a moment later. Without a current arena, or with one that has no
// view, nothing is sent.
void SendToArenaAll(const char* method, const Vector3& at) {
  Arena* a = Arena::Current();
  if (NetworkView* v = a ? a->networkView() : nullptr) v->Rpc(method, RpcTarget::All, at);
}

}  // namespace

void Grenade::Describe(TypeBuilder& t) {
  t.Field("damageRadius", &Grenade::damageRadius)
      .Field("damageFalloffCurve", &Grenade::damageFalloffCurve)
      .Field("maxDamage", &Grenade::maxDamage)
      .Field("minDamage", &Grenade::minDamage)
      .Field("rigidbody", &Grenade::rigidbody);
  // These names must match the strings passed to Rpc in Throw and OnCollisionEnter, since the
  // calls are addressed by name.
  net::Rpc(t, "PlayThrowSound", &Grenade::PlayThrowSound);
  net::Rpc(t, "PlayBounceSound", &Grenade::PlayBounceSound);
}

void Grenade::Awake() {
  if (!rigidbody) rigidbody = GetComponent<Rigidbody>();
  // Until the stream speaks, a follower stays where it was made.
  syncedPosition = transform().position();
  syncedRotation = transform().rotation();
  // A follower is moved by Update alone; left non-kinematic, its own physics would pull against
  // the streamed position.
  if (!isMine() && rigidbody) rigidbody->isKinematic = true;
}

// Does nothing except on the owning computer. It places the grenade with a random rotation, sets
// its velocity and lights the fuse, so each call starts another countdown.
void Grenade::Throw(Vector3 position, Vector3 velocity, NetworkedPlayer* byThrower) {
  if (!isMine()) return;
  transform().SetPositionAndRotation(position, Random::rotation());
  if (rigidbody) rigidbody->SetVelocity(velocity);
  splashed = false;
  thrower = byThrower;
  if (byThrower) {
    // Pairs every collider of the thrower with every one of the grenade, inactive ones included,
    // so the grenade does not bump into the avatar it leaves. The blast can still reach the
    // thrower, because Explode finds its victims by an overlap search.
    auto mine = gameObject().GetComponentsInChildren<Collider>(true);
    for (Collider* a : byThrower->gameObject().GetComponentsInChildren<Collider>(true))
      for (Collider* b : mine) Physics::IgnoreCollision(a, b, true);
  }
  StartCoroutine(WaitThenExplode(fuseSeconds));
  if (NetworkView* v = networkView()) v->Rpc("PlayThrowSound", RpcTarget::All, transform().position());
}

// explodeTime stays infinite until this runs, and BounceVolume is silent while it is. A fuse of
// 1.6 s lit at 10 s sets 11.6, so bounces fall silent from about 11.1 s.
Routine Grenade::WaitThenExplode(float waitTime) {
  explodeTime = Time::time + waitTime;
  co_await Seconds{waitTime};
  Explode();
}

float Grenade::DamageAt(float distance) const {
  // 0 is the centre and 1 the edge; a radius of 0 counts as the centre instead of dividing by
  // zero. The clamp matters because the overlap search goes by colliders while distance is taken
  // to the avatar's origin, which may lie outside the radius.
  float x = damageRadius > 0 ? Mathf::Clamp01(distance / damageRadius) : 0;
  // The curve gives the weight of maxDamage: with damages 0 and 1, a curve value of 0.25 gives
  // 0.25.
  return Mathf::Lerp(minDamage, maxDamage, damageFalloffCurve.Evaluate(x));
}

void Grenade::Explode() {
  const Vector3 at = transform().position();
  SendToArenaAll("DoGrenadeEffect", at);
  // The thrower may be gone by the time the fuse ends; the blast then still hurts, with -1 for
  // both shooter ids.
  NetworkedPlayer* from = thrower.get();
  NetworkView* sv = from ? from->networkView() : nullptr;
  const std::int32_t shooterId = sv ? sv->viewId() : -1;
  const std::int32_t shooterAi = from ? from->AiNetViewId() : -1;
  std::vector<NetworkedPlayer*> hit;
  for (Collider* c : Physics::OverlapSphere(at, damageRadius, 1 << Layers::Players)) {
    NetworkedPlayer* victim = c ? c->gameObject().GetComponentInParent<NetworkedPlayer>(true) : nullptr;
    // An avatar can own several colliders in the sphere; the list keeps it from being hit once for
    // each.
    if (!victim || std::find(hit.begin(), hit.end(), victim) != hit.end()) continue;
    hit.push_back(victim);
    const Vector3 pos = victim->transform().position();
    float damage = DamageAt(Vector3::Distance(at, pos));
    if (victim == from) damage *= 0.5f;
    NetworkView* vv = victim->networkView();
    if (!vv || vv->viewId() == 0) continue;
    // Only throws by this computer's own player count for missions. The null test comes first
    // because a missing thrower would otherwise equal a missing myPlayer.
    if (from && from == NetworkedPlayer::myPlayer.get())
      if (MissionsManager* missions = MissionsManager::Instance())
        missions->HitPlayer(vv->controller(), victim->AiNetViewId(), MissionGoal::GRENADE_KILLS);
    NetClient* client = vv->client();
    // Damage is not applied here but sent to the computer that controls the victim.
    vv->Rpc("HitCheck", vv->controller(), damage, at, (pos - at).normalized(), shooterId, shooterAi, 0.0,
            client ? client->time() : 0.0);
  }
  // A grenade with a live network view is destroyed through the client; one without is destroyed
  // locally.
  if (NetworkView* v = networkView(); v && v->client() && v->viewId() != 0) v->client()->Destroy(&gameObject());
  else Object::Destroy(&gameObject());
}

float Grenade::BounceVolume(float relativeSpeed, float now) const {
  if (!std::isfinite(explodeTime) || explodeTime - now <= 0.5f) return -1;
  // Written as a negated comparison so that a NaN speed is silent too.
  if (now - lastBounce <= 0.05f || !(relativeSpeed > 1)) return -1;
  // Speed 1.5 gives volume 0.5, and 2 or more gives 1.
  return Mathf::Clamp01((relativeSpeed - 1) / (2 - 1));
}

void Grenade::OnCollisionEnter(const Collision& collision) {
  if (!isMine()) return;
  float volume = BounceVolume(collision.relativeVelocity.magnitude(), Time::time);
  if (volume < 0) return;
  if (NetworkView* v = networkView()) v->Rpc("PlayBounceSound", RpcTarget::All, transform().position(), volume);
  // Set only after a sound was sent, so silent contacts do not hold back the next audible one.
  lastBounce = Time::time;
}

void Grenade::OnTriggerEnter(Collider& other) {
  if (!isMine() || splashed || other.gameObject().layer() != Layers::Water) return;
  SendToArenaAll("DoGrenadeSplash", transform().position());
  // Later water contacts are ignored until Throw clears the flag.
  splashed = true;
}

void Grenade::Update() {
  if (isMine()) return;
  // Each frame covers a share of the remaining gap: at 60 frames a second about a sixth, so the
  // follower eases towards the last received state.
  const float t = Time::deltaTime * 10;
  transform().SetPosition(Vector3::Lerp(transform().position(), syncedPosition, t));
  transform().SetRotation(Quaternion::Slerp(transform().rotation(), syncedRotation, t));
}

void Grenade::OnNetSerializeView(NetStream& stream, const NetMessageInfo&) {
  if (stream.isWriting()) {
    syncedPosition = transform().position();
    syncedRotation = transform().rotation();
    stream.SendNext(syncedPosition);
    stream.SendNext(syncedRotation);
    return;
  }
  // Read in the order the writer sent them, and into locals, so that a broken message leaves the
  // last good state in place.
  Vector3 p;
  Quaternion q;
  stream.ReceiveNext(p);
  stream.ReceiveNext(q);
  if (stream.failed() || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
  syncedPosition = p;
  syncedRotation = Quaternion::Normalize(q);
}

void Grenade::PlayThrowSound(Vector3 position) {
  SoundManager::PlaySoundAt(GameSound::Gameplay_Grenade_Throw, position, 1);
}

// The position comes from the owner, so the sound plays where the bounce happened even if the
// follower's copy lags behind.
void Grenade::PlayBounceSound(Vector3 position, float volume) {
  SoundManager::PlaySoundAt(GameSound::Gameplay_Grenade_Bounce, position, volume);
}

}  // namespace game
