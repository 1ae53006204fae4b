/*
 * Runs a mine from its drop to its removal. On the owning copy Update carries it along an arc to
 * its resting place, while other copies follow the synced position. Once it rests, TryExplode
 * looks for avatars already in the blast radius and OnTriggerEnter catches later arrivals; both
 * lead to Explode, as does the timer. Explode shows the effect on every copy, reports the hit to
 * each avatar's simulator, and leaves removal to SafeDestroy, which waits until this client may do
 * it.
 */
#include "game/combat/weapons/Mine.h"

#include <algorithm>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetStream.h"
#include "engine/net/NetworkView.h"
#include "engine/net/Rpc.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/bots/AIPlayer.h"
#include "game/combat/avatar/NetworkedPlayer.h"

namespace game {

using namespace engine;

MF_COMPONENT(Mine);
MF_COMPONENT(MineDropper);

void Mine::Describe(TypeBuilder& t) {
  t.Field("collider", &Mine::collider)
      .Field("radiusEffect", &Mine::radiusEffect)
      .Field("explosionEffects", &Mine::explosionEffects)
      .Field("mineModel", &Mine::mineModel)
      .Field("friendlyColor", &Mine::friendlyColor)
      .Field("explodeMask", &Mine::explodeMask)
      .Field("damage", &Mine::damage)
      .Field("dropArc", &Mine::dropArc)
      .Field("blastCenter", &Mine::blastCenter)
      .Field("blastRadius", &Mine::blastRadius)
      .Method("TryExplode", &Mine::TryExplode)
      .Method("Explode", &Mine::Explode)
      .Method("StartTimer", &Mine::StartTimer);
  // Explode sends this call by name, so the string must be the same in both places.
  net::Rpc(t, "DoExplodeEffect", &Mine::DoExplodeEffect);
}

void MineDropper::Describe(TypeBuilder& t) { t.Field("dropperTransform", &MineDropper::dropperTransform); }

void Mine::Start() {
  if (GameObject* m = mineModel.get()) {
    fullModelScale = m->transform().localScale();
    // The model starts at zero size and Update grows it back, so its authored scale has to be
    // saved first.
    m->transform().SetLocalScale(Vector3());
  }
  StartCoroutine(WaitThenEnableRadiusEffect(0.5f));
  StartCoroutine(FailsafeDestroy(10));
}

Vector3 Mine::BlastCentre() const {
  Transform* c = blastCenter.get();
  return c ? c->position() : transform().position();
}

void Mine::Update() {
  const float dt = Time::deltaTime;
  if (!isMine()) {
    Vector3 p = transform().position();
    // A gap of more than 5 units is jumped; a smaller one is closed by a share of itself each
    // frame, so at dt 0.02 a gap of 1 shrinks to 0.8.
    transform().SetPosition(Vector3::Distance(p, syncedPosition) > 5 ? syncedPosition
                                                                     : Vector3::Lerp(p, syncedPosition, dt * 10));
    transform().SetRotation(Quaternion::Slerp(transform().rotation(), syncedRotation, dt * 10));
  } else if (dropping) {
    if (basePosition != targetBasePosition)
      basePosition = Vector3::MoveTowards(basePosition, targetBasePosition, 2 * dt);
    // A drop onto its own start has no length: it is at its end at once.
    t = distToTarget > 0 ? Mathf::Clamp01(Vector3::Distance(startBasePosition, basePosition) / distToTarget) : 1.0f;
    // The arc's height goes on top of basePosition without being stored in it, so it never adds up
    // from frame to frame and the base still lands exactly on the target.
    transform().SetPosition(basePosition + Vector3::up * dropArc.Evaluate(t) * 0.5f);
    transform().SetRotation(Quaternion::AngleAxis(Mathf::Lerp(0, endRotationAngle, t), endRotationAxis) *
                            startRotation);
    if (basePosition == targetBasePosition) {
      dropping = false;
      // OnTriggerEnter ignores contacts during the drop, so anyone already standing here has to be
      // looked for now.
      TryExplode();
    }
  }
  GameObject* model = mineModel.get();
  if (model) {
    Transform& mt = model->transform();
    if (mt.localScale() != fullModelScale) {
      // Each axis grows by 5 units a second: a full scale of 1 is reached in 0.2 seconds.
      const float step = 5 * dt;
      const Vector3 s = mt.localScale();
      mt.SetLocalScale(Vector3(Mathf::MoveTowards(s.x, fullModelScale.x, step),
                               Mathf::MoveTowards(s.y, fullModelScale.y, step),
                               Mathf::MoveTowards(s.z, fullModelScale.z, step)));
    }
  }
  ParticleSystem* radius = radiusEffect.get();
  if ((!model || !model->activeInHierarchy()) && radius && radius->isPlaying()) {
    radius->Stop();
    radius->Clear();
  }
}

void Mine::OnTriggerEnter(Collider& other) {
  if (!owner || exploded || dropping) return;
  NetworkedPlayer* p = other.gameObject().GetComponentInParent<NetworkedPlayer>(true);
  if (p && p != owner.get()) Explode();
}

void Mine::TryExplode() {
  NetworkedPlayer* me = owner.get();
  for (Collider* c :
       Physics::OverlapSphere(BlastCentre(), blastRadius, explodeMask.value, QueryTriggerInteraction::Collide)) {
    NetworkedPlayer* p = c->gameObject().GetComponentInParent<NetworkedPlayer>(true);
    if (p && p != me) {
      Explode();
      return;
    }
  }
}

void Mine::Explode() {
  if (exploded) return;
  // Set before anything is sent, so a second trigger, the timer or a nested call can't blast
  // twice.
  exploded = true;
  NetworkView* view = networkView();
  if (view) view->Rpc("DoExplodeEffect", RpcTarget::All);
  else DoExplodeEffect();

  NetworkedPlayer* me = owner.get();
  NetworkView* ownerView = me ? me->networkView() : nullptr;
  if (ownerView) {
    std::vector<NetworkedPlayer*> hit;
    const Vector3 at = transform().position();
    for (Collider* c :
         Physics::OverlapSphere(BlastCentre(), blastRadius, explodeMask.value, QueryTriggerInteraction::Collide)) {
      NetworkedPlayer* p = c->gameObject().GetComponentInParent<NetworkedPlayer>(true);
      // One avatar can have several colliders inside the sphere; the list makes sure it is
      // reported once.
      if (!p || p == me || std::find(hit.begin(), hit.end(), p) != hit.end()) continue;
      hit.push_back(p);
      NetworkView* vv = p->networkView();
      if (!vv) continue;
      NetClient* client = vv->client();
      const double stamp = client ? client->time() : 0.0;
      const Vector3 offset = p->transform().position() - at;
      const auto shooterId = static_cast<std::int32_t>(ownerView->viewId());
      const auto shooterBot = static_cast<std::int32_t>(me->AiNetViewId());
      // Bots and avatars without a network owner are reported to the master client, and the rest
      // to the client that owns them.
      if (dynamic_cast<AIPlayer*>(p) || !vv->owner())
        vv->Rpc("HitCheck", RpcTarget::MasterClient, damage, at, offset, shooterId, shooterBot, 0.0, stamp);
      else vv->Rpc("HitCheck", vv->owner(), damage, at, offset, shooterId, shooterBot, 0.0, stamp);
    }
  }
  StartCoroutine(WaitThenDestroy(2));
}

void Mine::DoExplodeEffect() {
  if (GameObject* m = mineModel.get()) m->SetActive(false);
  if (ParticleSystem* r = radiusEffect.get()) {
    r->Stop();
    r->Clear();
  }
  if (GameObject* e = explosionEffects.get())
    for (ParticleSystem* ps : e->GetComponentsInChildren<ParticleSystem>(true)) ps->Play(false);
}

void Mine::StartTimer(float timeout) { StartCoroutine(WaitThenExplode(timeout)); }

Routine Mine::WaitThenExplode(float timeout) {
  co_await Seconds{timeout};
  Explode();
}

Routine Mine::FlickerCollider() {
  SphereCollider* c = collider.get();
  if (!c) co_return;
  c->SetEnabled(false);
  co_await EndOfFrame{};
  // The collider is looked up again because it may have gone during the wait.
  if (SphereCollider* again = collider.get()) again->SetEnabled(true);
}

Routine Mine::WaitThenEnableRadiusEffect(float waitTime) {
  co_await Seconds{waitTime};
  GameObject* m = mineModel.get();
  if (m && m->activeInHierarchy())
    if (ParticleSystem* r = radiusEffect.get()) r->Play();
}

Routine Mine::FailsafeDestroy(float waitTime) {
  co_await Seconds{waitTime};
  if (!safeDestroyRunning_) StartCoroutine(SafeDestroy());
}

Routine Mine::WaitThenDestroy(float timeout) {
  co_await Seconds{timeout};
  // safeDestroyRunning_ is never cleared, so the first timer to end wins: a mine that explodes 9
  // seconds after Start begins its removal at 10, by FailsafeDestroy, and not at 11.
  if (!safeDestroyRunning_) StartCoroutine(SafeDestroy());
}

Routine Mine::SafeDestroy() {
  safeDestroyRunning_ = true;
  for (;;) {
    co_await EndOfFrame{};
    NetworkView* v = networkView();
    if (!v || v->viewId() == 0) co_return;
    NetClient* c = v->client();
    // Removal needs the view to be ours and this client to be the master; until both hold, the
    // loop asks again each frame, since either can change while it waits.
    if (c && v->isMine() && c->isMasterClient()) {
      if (!c->Destroy(&gameObject())) Object::Destroy(&gameObject());
      co_return;
    }
  }
}

void Mine::OnNetSerializeView(NetStream& stream, const NetMessageInfo&) {
  if (stream.isWriting()) {
    syncedPosition = transform().position();
    syncedRotation = transform().rotation();
    stream.SendNext(syncedPosition);
    stream.SendNext(syncedRotation);
    return;
  }
  // Values are read in the order in which they were written above.
  stream.ReceiveNext(syncedPosition);
  stream.ReceiveNext(syncedRotation);
  if (!initialized) {
    // The first state received is taken over at once; from then on Update blends towards new ones.
    transform().SetPositionAndRotation(syncedPosition, syncedRotation);
    initialized = true;
  }
}

}  // namespace game
