/*
 * Spins a pickup and settles who receives it. The client that owns the touching avatar sends
 * RequestUse to the master client, which answers by sending ApplyPickup through the avatar's view
 * and Destroy through the pickup's own. The used flag, checked and set on the master client, lets
 * the first valid request win when two avatars touch the pickup close together. After a grant the
 * arena is asked for a new pickup.
 */
#include "game/match/loot/Pickup.h"

#include "engine/core/Time.h"
#include "engine/net/Net.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/match/world/Arena.h"

namespace game {

using namespace engine;

MF_COMPONENT(Pickup);

void Pickup::Describe(TypeBuilder& t) {
  t.Field("pickupType", &Pickup::pickupType).Field("spawnEffect", &Pickup::spawnEffect);
  // Rpc calls find these methods by their strings, so a rename must change the senders too.
  net::Rpc(t, "RequestUse", &Pickup::RequestUse);
  net::Rpc(t, "Destroy", &Pickup::Destroy);
}

void Pickup::Start() {
  if (spawnEffect) ObjectPoolManager::CreatePooled(spawnEffect, transform().position(), transform().rotation());
}

void Pickup::Update() { transform().Rotate(Vector3::up, spinRate * Time::deltaTime, Space::World); }

void Pickup::OnTriggerEnter(Collider& other) {
  NetworkedPlayer* avatar = other.gameObject().GetComponent<NetworkedPlayer>();
  NetworkView* av = avatar ? avatar->networkView() : nullptr;
  NetworkView* v = networkView();
  // Only the avatar's owner goes on, so one touch seen on several clients sends one request.
  if (!av || !av->isMine() || !v) return;
  v->Rpc("RequestUse", RpcTarget::MasterClient, static_cast<std::int32_t>(av->viewId()));
  netClient().SendOutgoingCommands();
}

void Pickup::RequestUse(std::int32_t playerId) {
  NetClient& c = netClient();
  if (!c.isMasterClient() || used) return;
  NetworkView* av = c.FindView(playerId);
  NetworkView* v = networkView();
  // Leaving before used is set keeps the pickup available when a view can't be found.
  if (!av || !v) return;
  av->Rpc("ApplyPickup", RpcTarget::All, static_cast<std::int32_t>(pickupType));
  v->Rpc("Destroy", RpcTarget::AllBuffered);
  used = true;
  if (Arena* arena = Arena::Current())
    if (auto* arenaView = arena->GetComponent<NetworkView>()) arenaView->Rpc("SpawnNewPickup", RpcTarget::All);
  c.SendOutgoingCommands();
}

void Pickup::Destroy() {
  NetworkView* v = networkView();
  // The owner tries the network removal first; other clients, or an owner whose network removal
  // fails, remove their local object.
  if (v && v->isMine() && netClient().Destroy(&gameObject())) return;
  Object::Destroy(&gameObject());
}

void Pickup::KillAllPickups() {
  for (Pickup* p : FindObjectsOfType<Pickup>(true)) {
    NetworkView* v = p->networkView();
    // The owner alone sends, so the clients don't all repeat the same Destroy call.
    if (v && v->isMine()) v->Rpc("Destroy", RpcTarget::All);
  }
}

}  // namespace game
