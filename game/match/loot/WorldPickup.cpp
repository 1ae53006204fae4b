// The pickup base: placement, the hidden look, the state stream and the per-frame step.
#include "game/match/loot/WorldPickup.h"

#include "engine/core/Time.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetStream.h"
#include "engine/net/NetworkView.h"
#include "engine/net/Rpc.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/weapons/LaserPointer.h"
#include "game/match/loot/WorldPickupTrigger.h"

namespace game {

using namespace engine;

void WorldPickup::Describe(TypeBuilder& t) {
  t.Field("rigidbody", &WorldPickup::rigidbody)
      .Field("pickupTrigger", &WorldPickup::pickupTrigger)
      .Field("defaultCollider", &WorldPickup::defaultCollider);
}

bool WorldPickup::IsMasterClient() const { return netClient().isMasterClient(); }

// Ownership of the view decides where there is one; without a view the master client stands in as
// the simulating side.
bool WorldPickup::Simulates() const {
  if (const NetworkView* v = networkView()) return v->isMine();
  return IsMasterClient();
}

int WorldPickup::ViewId() const {
  const NetworkView* v = networkView();
  return v ? v->viewId() : -1;
}

NetworkedPlayer* WorldPickup::FindPicker(int pickerId) const {
  NetworkView* v = netClient().FindView(pickerId);
  return v ? v->GetComponent<NetworkedPlayer>() : nullptr;
}

WorldPickup* WorldPickup::InstantiateRoomPickup(const char* templatePath) {
  NetClient& c = net::Client();
  if (!c.isMasterClient()) return nullptr;
  // The starting height of -10 is still above fallHeight, so FallRescue leaves the new pickup
  // alone until Drop places it.
  GameObject* g = c.InstantiateRoomObject(templatePath, Vector3(0, -10, 0), Quaternion::identity);
  return g ? g->GetComponent<WorldPickup>() : nullptr;
}

// The synced pose is written along with the transform and the body because HiddenTransitions moves
// a pickup to it when showing; a stale one would undo the drop. The hidden flag is only stored
// here and takes effect in the next Update.
void WorldPickup::Drop(const Vector3& position, const Quaternion& orientation, bool hidden) {
  if (!IsMasterClient()) return;
  syncedPosition = position;
  syncedRotation = orientation;
  transform().SetPosition(position);
  transform().SetRotation(orientation);
  if (Rigidbody* rb = rigidbody.get()) {
    rb->SetPosition(position);
    rb->SetRotation(orientation);
  }
  isHidden = hidden;
  StartCoroutine(WaitThenFreeze());
}

Routine WorldPickup::WaitThenFreeze() {
  co_await Seconds{3};
  if (IsMasterClient()) co_return;
  if (Rigidbody* rb = rigidbody.get()) {
    rb->SetVelocity(Vector3());
    rb->SetAngularVelocity(Vector3());
    rb->Sleep();
  }
}

// The lasers come first in both directions. When showing, the searches below skip inactive
// objects, so a laser must be active again before its renderers can be found; when hiding, they
// include inactive ones and still reach the lasers just switched off.
void WorldPickup::SetLook(bool shown) {
  if (shown) {
    for (const Ref<GameObject>& g : hiddenLasers_)
      if (g) g->SetActive(true);
    hiddenLasers_.clear();
  } else {
    // Only active lasers are collected, so one that was already off isn't switched on by the next
    // showing.
    for (LaserPointer* laser : gameObject().GetComponentsInChildren<LaserPointer>(false)) {
      // A sight on the pickup's own object would take the whole pickup with it.
      if (&laser->gameObject() == &gameObject()) continue;
      laser->gameObject().SetActive(false);
      hiddenLasers_.emplace_back(&laser->gameObject());
    }
  }
  // Trigger colliders are left alone here; the pickup trigger is handled through its own Enable
  // and Disable.
  for (Collider* c : gameObject().GetComponentsInChildren<Collider>(!shown))
    if (!c->isTrigger) c->SetEnabled(shown);
  for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>(!shown)) r->SetEnabled(shown);
  if (Rigidbody* rb = rigidbody.get()) rb->isKinematic = !(shown && Simulates());
  if (WorldPickupTrigger* t = pickupTrigger.get()) {
    if (shown) t->Enable();
    else t->Disable();
  }
}

void WorldPickup::Hide() { SetLook(false); }
void WorldPickup::Show() { SetLook(true); }

// Clearing crateId makes a second call do nothing. It is cleared even when the crate's view is
// gone, so the pickup doesn't stay tied to a crate that no longer exists.
void WorldPickup::Uncrate() {
  if (crateId == NOCRATE) return;
  if (NetworkView* crate = netClient().FindView(crateId)) crate->Rpc("RemovePickup", RpcTarget::All, ViewId());
  crateId = NOCRATE;
}

void WorldPickup::RegisterWithPlayer(NetworkedPlayer*) {}
void WorldPickup::DeregisterWithPlayer(NetworkedPlayer*) {}

void WorldPickup::BodyMode() { BodyMode(Simulates()); }

// Called every frame so that the body follows a change of owner. A hidden pickup isn't released to
// physics even on the simulating client, and the flag is written only when it has to change.
void WorldPickup::BodyMode(bool simulates) {
  Rigidbody* rb = rigidbody.get();
  if (!rb) return;
  if (!isHidden && simulates && rb->isKinematic) rb->isKinematic = false;
  else if (!simulates && !rb->isKinematic) rb->isKinematic = true;
}

// Other code only sets isHidden; the difference from wasHidden makes the change of look run once
// per flip. On showing, the pose jumps to the synced one, so the pickup doesn't slide in from
// where it was hidden.
void WorldPickup::HiddenTransitions() {
  if (isHidden == wasHidden) return;
  if (isHidden) {
    Hide();
  } else {
    Show();
    transform().SetPosition(syncedPosition);
    transform().SetRotation(syncedRotation);
  }
  wasHidden = isHidden;
}

void WorldPickup::Smooth() {
  // A 0.02 s frame gives 0.1, so a tenth of the remaining gap closes and the movement slows as it
  // nears the target.
  float f = 5 * Time::deltaTime;
  Transform& t = transform();
  if (t.position() != syncedPosition) t.SetPosition(Vector3::Lerp(t.position(), syncedPosition, f));
  if (t.rotation() != syncedRotation) t.SetRotation(Quaternion::Slerp(t.rotation(), syncedRotation, f));
}

void WorldPickup::FallRescue() {
  // The height first: a pickup at rest is answered without asking for its client.
  if (transform().position().y >= fallHeight || !IsMasterClient()) return;
  // Ten falls are put back at height 1 with x and z kept; the eleventh hides the pickup instead,
  // which ends an endless fall through a hole.
  if (verticalResets >= maxVerticalResets) {
    isHidden = true;
    return;
  }
  Vector3 p = transform().position();
  p.y = 1;
  if (Rigidbody* rb = rigidbody.get()) {
    // Without clearing the speed gained in the fall, the pickup would go on dropping at that speed
    // from its new height.
    rb->SetVelocity(Vector3());
    rb->SetPosition(p);
  }
  transform().SetPosition(p);
  ++verticalResets;
}

void WorldPickup::Update() {
  // Hiding or showing is the only step here that runs other components' code, so whether this
  // client simulates the pickup is asked again only after it.
  bool simulates = Simulates();
  BodyMode(simulates);
  if (isHidden != wasHidden) {
    HiddenTransitions();
    simulates = Simulates();
  }
  if (!simulates) Smooth();
  // Runs after the hiding step, so a pickup hidden here changes its look in the next frame.
  FallRescue();
}

void WorldPickup::OnNetSerializeView(NetStream& stream, const NetMessageInfo&) {
  if (stream.isWriting()) {
    // The writer keeps its own synced pose current too, so showing the pickup again places it
    // where it last streamed from.
    syncedPosition = transform().position();
    syncedRotation = transform().rotation();
    stream.SendNext(syncedPosition);
    stream.SendNext(syncedRotation);
    stream.SendNext(isHidden);
    stream.SendNext(crateId);
    return;
  }
  // A short or mistyped update is dropped whole rather than applied in part.
  Vector3 p;
  Quaternion q;
  bool hidden = false;
  std::int32_t crate = NOCRATE;
  // The four values must be read in the order they are written: position, rotation, hidden flag,
  // crate id.
  if (!stream.ReceiveNext(p) || !stream.ReceiveNext(q) || !stream.ReceiveNext(hidden) || !stream.ReceiveNext(crate))
    return;
  syncedPosition = p;
  syncedRotation = q;
  isHidden = hidden;
  crateId = crate;
  // The first full update sets the pose directly; later ones only move the target that Smooth
  // follows.
  if (!syncInitialized) {
    transform().SetPosition(p);
    transform().SetRotation(q);
    syncInitialized = true;
  }
}

}  // namespace game
