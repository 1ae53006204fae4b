/*
 * Fires a shot that each client simulates for itself from one broadcast. Create makes the
 * networked object, Fire sends position, rotation and delay to all copies, and each copy works out
 * whether to wait or to start ahead before Launch sets it moving. Contacts are judged on the
 * owning copy alone, which either ends the shot everywhere or reports a touched avatar and lets it
 * fly on.
 */
#include "game/combat/weapons/NetworkedProjectile.h"

#include "engine/net/Net.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"

namespace game {

using namespace engine;

MF_COMPONENT(NetworkedProjectile);

void NetworkedProjectile::Describe(TypeBuilder& t) {
  t.Field("sphereCollider", &NetworkedProjectile::sphereCollider).Field("speed", &NetworkedProjectile::speed);
  net::Rpc(t, "FireRPC", &NetworkedProjectile::FireRPC);
  net::Rpc(t, "Explode", &NetworkedProjectile::Explode);
}

NetworkedProjectile* NetworkedProjectile::Create() {
  // It waits below the origin until Launch moves it to the firing position.
  GameObject* g = net::Client().Instantiate(templatePath, Vector3(0, -2, 0), Quaternion::identity);
  return g ? g->GetComponent<NetworkedProjectile>() : nullptr;
}

void NetworkedProjectile::Awake() {
  // Times are this copy's client's, whichever client of the process holds it.
  timeline = Timeline<Vector3>([this] { return netClient().time(); });
  rb = GetComponent<Rigidbody>();
  if (isMine())
    if (SphereCollider* s = sphereCollider.get()) s->SetEnabled(true);
  // The 3 seconds count from creation, so a delay before firing shortens the flight: after a wait
  // of 1 second, 2 remain.
  Object::Destroy(&gameObject(), 3);
}

void NetworkedProjectile::Fire(Vector3 position, Quaternion rotation, double fireTime) {
  NetworkView* v = networkView();
  if (!v) return;
  v->Rpc("FireRPC", RpcTarget::All, position, rotation, fireTime, netClient().time());
  netClient().SendOutgoingCommands();
}

void NetworkedProjectile::FireRPC(Vector3 position, Quaternion rotation, double fireTime, double timeStamp) {
  // The message's age is taken off the delay. With a delay of 0.5 and a message 0.2 seconds old,
  // the copy waits 0.3; with no delay it gets -0.2 and, at speed 3, starts 0.6 units ahead.
  if (!isMine()) fireTime += timeline.RelativeTime(timeStamp);
  if (fireTime >= 0) {
    StartCoroutine(WaitThenFire(position, rotation, static_cast<float>(fireTime)));
    return;
  }
  Launch(position, rotation, speed * static_cast<float>(-fireTime));
}

Routine NetworkedProjectile::WaitThenFire(Vector3 position, Quaternion rotation, float waitTime) {
  co_await Seconds{waitTime};
  Launch(position, rotation, 0);
}

void NetworkedProjectile::Launch(const Vector3& position, const Quaternion& rotation, float ahead) {
  const Vector3 forward = rotation * Vector3::forward;
  transform().SetPositionAndRotation(position + forward * ahead, rotation);
  if (Rigidbody* body = rb.get()) body->SetVelocity(forward * speed);
}

void NetworkedProjectile::Explode() { Object::Destroy(&gameObject()); }

void NetworkedProjectile::OnTriggerEnter(Collider& other) {
  if (!isMine()) return;
  NetworkView* v = networkView();
  if (!v) return;
  NetworkedPlayer* victim = other.gameObject().GetComponent<NetworkedPlayer>();
  NetworkView* vv = victim ? victim->networkView() : nullptr;
  // Another client of this process holds its own copies: they are not in this computer's world.
  if (vv && vv->client() != v->client()) return;
  // Scenery and avatars simulated here end the shot on every copy; only someone else's avatar
  // takes the other branch.
  if (!vv || vv->isMine()) {
    v->Rpc("Explode", RpcTarget::All);
  } else {
    // The shot carries no damage: the victim's simulator hears where it was touched and by what.
    Rigidbody* body = rb.get();
    const Vector3 direction = body ? body->velocity().normalized() : transform().forward();
    const auto projectileId = static_cast<std::int32_t>(v->viewId());
    if (NetPlayer owner = vv->owner())
      vv->Rpc("HitCheck", owner, 0.0f, transform().position(), direction, projectileId, -1, 0.0, netClient().time());
    else
      vv->Rpc("HitCheck", RpcTarget::MasterClient, 0.0f, transform().position(), direction, projectileId, -1, 0.0,
              netClient().time());
    // Someone else's avatar doesn't end the shot, so this pair is switched off to keep the same
    // collider from being reported again.
    Physics::IgnoreCollision(sphereCollider.get(), &other);
  }
  netClient().SendOutgoingCommands();
}

}  // namespace game
