/*
 * Runs an orb that is switched on and off through its state instead of being created and
 * destroyed. Enabling it opens a navigation shortcut to the nearest suitable neighbour, and
 * disabling it makes the orbs that point at it look for another. An avatar's own client decides
 * that the orb is taken, applies health there, reports to the master client through the arena and
 * switches its local orb off. The magnet visual at the end only holds a pose, a target and the
 * contents to show.
 */
#include "game/match/loot/PickupXP.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/OffMeshLink.h"
#include "engine/net/Net.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/match/world/Arena.h"

namespace game {

using namespace engine;

MF_COMPONENT(PickupXP);
MF_COMPONENT(PickupXpMagnet);

void PickupXP::Describe(TypeBuilder& t) {
  t.Field("magnetOccludeMask", &PickupXP::magnetOccludeMask)
      .Field("xpContents", &PickupXP::xpContents)
      .Field("healthContents", &PickupXP::healthContents)
      .Field("offMeshLink", &PickupXP::offMeshLink)
      .Field("xInd", &PickupXP::xInd)
      .Field("zInd", &PickupXP::zInd)
      .Field("state", &PickupXP::state)
      .Method("SetState", &PickupXP::SetState);
}

void PickupXP::SetState(State s) {
  // The state is stored before the object is activated, so code that runs on enabling already sees
  // the new value.
  state = s;
  if (s == State::OFF) {
    gameObject().SetActive(false);
    return;
  }
  gameObject().SetActive(true);
  if (GameObject* xp = xpContents.get()) xp->SetActive(s == State::XP);
  if (GameObject* hp = healthContents.get()) hp->SetActive(s == State::HEALTH);
}

void PickupXP::Start() {
  parentArena = GetComponentInParent<Arena>(true);
  fullScale = Vector3::one;
}

void PickupXP::Update() {
  Transform& t = transform();
  // OnDisable leaves the orb flat at (0, 1, 0), so after enabling it grows back to full size; a
  // 0.02 s frame closes 0.3 of the remaining gap.
  if (t.localScale() != fullScale) t.SetLocalScale(Vector3::Lerp(t.localScale(), fullScale, Time::deltaTime * 15));
}

// Records an orb whose shortcut ends here, so that it can be told when this one goes away. A null
// or an orb already listed changes nothing.
void PickupXP::Link(PickupXP* pickup) {
  if (!pickup) return;
  for (auto& p : linkedPickups)
    if (p.get() == pickup) return;
  linkedPickups.emplace_back(pickup);
}

// Called by an orb that is being disabled. Its entry is dropped together with dead references, and
// if this orb's active shortcut ended there, the shortcut is closed and a new neighbour sought.
void PickupXP::UnLink(PickupXP* pickup) {
  std::erase_if(linkedPickups, [pickup](const Ref<PickupXP>& p) { return !p || p.get() == pickup; });
  OffMeshLink* link = offMeshLink.get();
  if (link && link->activated() && pickup && link->endTransform.get() == &pickup->transform()) {
    link->SetActivated(false);
    LinkToNearest();
  }
}

void PickupXP::OnEnable() { LinkToNearest(); }

void PickupXP::LinkToNearest() {
  const Vector3 at = transform().position();
  PickupXP* best = nullptr;
  float bestDist = 0;
  // The mask holds just this orb's own layer, so colliders on other layers are never considered.
  for (Collider* c : Physics::OverlapSphere(at, linkSearchRadius, 1 << gameObject().layer())) {
    PickupXP* other = c->gameObject().GetComponentInParent<PickupXP>();
    if (!other || other == this || other == best) continue;
    bool linked = false;
    for (auto& p : linkedPickups) linked = linked || p.get() == other;
    // An orb that already points here is passed over, which keeps a pair from spending both
    // shortcuts on each other.
    if (linked) continue;
    NavMeshHit hit;
    // A hit means the straight walk is interrupted, so only neighbours in a clear line on the
    // navigation mesh compete on distance.
    if (NavMesh::Raycast(at, other->transform().position(), hit, NavMesh::AllAreas)) continue;
    const float d = Vector3::Distance(at, other->transform().position());
    if (!best || d < bestDist) {
      best = other;
      bestDist = d;
    }
  }
  if (!best) return;
  best->Link(this);
  if (OffMeshLink* link = offMeshLink.get()) {
    link->endTransform = &best->transform();
    link->SetActivated(true);
  }
}

void PickupXP::OnDisable() {
  transform().SetLocalScale(Vector3(0, 1, 0));
  if (OffMeshLink* link = offMeshLink.get()) link->SetActivated(false);
  // UnLink sends the neighbour searching again, which can add to link lists, so the loop walks a
  // copy.
  std::vector<Ref<PickupXP>> linked = linkedPickups;
  for (auto& p : linked)
    if (PickupXP* other = p.get()) other->UnLink(this);
}

// Works on staying rather than entering, so an orb that a wall hides from the magnet is tried
// again and taken once the line clears.
void PickupXP::OnTriggerStay(Collider& other) {
  NetworkedPlayer* avatar = other.gameObject().GetComponentInParent<NetworkedPlayer>(true);
  if (!avatar || !avatar->IsAlive()) return;
  NetworkView* view = avatar->networkView();
  if (!view || !view->isMine()) return;
  if (other.CompareTag("Magnet")) {
    if (state == State::OFF) return;
    const Vector3 from = transform().position() + Vector3(0, 0.5f, 0);
    Vector3 offset = other.transform().position() - transform().position();
    offset.y = 0;
    const float length = offset.magnitude();
    // The ray runs level, half a unit above the orb. For an orb at the origin and a magnet at (3,
    // 2, 4), the flat offset is (3, 0, 4), the length 5 and the direction (0.6, 0, 0.8). A zero
    // length skips the ray and so the division.
    if (length > 0 && Physics::Raycast(from, offset / length, length, magnetOccludeMask.value)) return;
    Take(*avatar, true);
    return;
  }
  if (state == State::OFF) {
    gameObject().SetActive(false);
    return;
  }
  Take(*avatar, false);
}

void PickupXP::Take(NetworkedPlayer& avatar, bool magnet) {
  NetworkView* view = avatar.networkView();
  if (!magnet) view->Rpc("ShowVisualEffect", RpcTarget::All, static_cast<std::int32_t>(state == State::XP ? 2 : 1));
  if (state == State::HEALTH) avatar.AddHealth(healthAmount);
  // A multiplier of 2 reports 20 points; a health orb reports 0 because its gain was applied just
  // above.
  const auto xp = static_cast<std::int32_t>(state == State::XP ? avatar.XpMultiplier() * 10 : 0);
  Arena* arena = parentArena.get();
  NetworkView* arenaView = arena ? arena->GetComponent<NetworkView>() : nullptr;
  if (arenaView) {
    NetClient* c = arenaView->client();
    arenaView->Rpc("PickUpXp", RpcTarget::MasterClient, xInd, zInd, c ? c->localPlayer() : NetPlayer(),
                   static_cast<std::int32_t>(avatar.AiNetViewId()), xp, static_cast<std::int32_t>(view->viewId()),
                   magnet);
  }
  // Switching off at once, without waiting for the master client, stops the next trigger step from
  // taking the orb twice.
  gameObject().SetActive(false);
}

void PickupXpMagnet::Describe(TypeBuilder& t) {
  t.Field("xpVisual", &PickupXpMagnet::xpVisual)
      .Field("healthVisual", &PickupXpMagnet::healthVisual)
      .Field("isCoin", &PickupXpMagnet::isCoin)
      .Method("ShowXp", &PickupXpMagnet::ShowXp)
      .Method("ShowHealth", &PickupXpMagnet::ShowHealth);
}

void PickupXpMagnet::Go(const Vector3& position, const Quaternion& rotation, NetworkedPlayer* target) {
  transform().SetPositionAndRotation(position, rotation);
  targetPlayer = target;
}

// ShowXp and ShowHealth only switch their own visual on and leave the other as it is, so the
// caller picks one.
void PickupXpMagnet::ShowXp() {
  if (GameObject* v = xpVisual.get()) v->SetActive(true);
}

void PickupXpMagnet::ShowHealth() {
  if (GameObject* v = healthVisual.get()) v->SetActive(true);
}

}  // namespace game
