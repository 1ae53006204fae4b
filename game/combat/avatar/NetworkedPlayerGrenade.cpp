// The avatar's grenade: the use with its stock and cooldown, the delayed throw and its aim.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/weapons/Grenade.h"
#include "game/ui/UIManager.h"

namespace game {

using namespace engine;

void NetworkedPlayer::DescribeGrenades(TypeBuilder& t) {
  t.Field("grenadeTargetMask", &NetworkedPlayer::grenadeTargetMask);
}

// The stock is taken and the cooldown started right away, though the grenade appears only when
// ThrowGrenade resumes 0.3 s later. A second use within one second returns false and costs
// nothing.
bool NetworkedPlayer::UseGrenade() {
  if (grenades <= 0 || Time::time - lastThrow <= 1) return false;
  if (NetworkView* v = networkView()) v->Rpc("ThrowGrenadeAnim", RpcTarget::All);
  StartCoroutine(ThrowGrenade());
  grenades -= 1;
  if (isMine() && AiNetViewId() < 0) {
    UIManager::UpdateGrenades(grenades, grenadeCapacity);
    UIManager::DidChangeGrenadePickups(grenades);
  }
  lastThrow = Time::time;
  return true;
}

// Searches a sphere of radius 10 centred 3 ahead, so it reaches 13 forward but only 7 back.
// Returns the nearest avatar on the ground plane, or null with distance left unchanged.
NetworkedPlayer* NetworkedPlayer::GrenadeTarget(const Vector3& from, const Vector3& forward, float& distance) const {
  const Vector3 reference = from + forward * 3;
  std::vector<NetworkedPlayer*> seen;
  NetworkedPlayer* best = nullptr;
  float bestFlat = Mathf::Infinity;
  for (Collider* c : Physics::OverlapSphere(reference, 10, grenadeTargetMask, QueryTriggerInteraction::Collide)) {
    NetworkedPlayer* p = c ? c->gameObject().GetComponentInParent<NetworkedPlayer>(true) : nullptr;
    // One avatar can own several colliders, so those already measured are skipped.
    if (!p || p == myPlayer.get() || std::find(seen.begin(), seen.end(), p) != seen.end()) continue;
    seen.push_back(p);
    Vector3 d = p->transform().position() - from;
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    if (flat < bestFlat) {
      bestFlat = flat;
      best = p;
    }
  }
  // Ranking ignores height, but the reported distance includes it.
  if (best) distance = Vector3::Distance(from, best->transform().position());
  return best;
}

// Leads the target by a quarter second of its movement and throws flat; ThrowGrenade adds the
// lift. Strength is 0 up to a distance of 1.5, 4 at 3.75, and 8 from 6 onward.
void NetworkedPlayer::AimGrenade(const Vector3& from, const Vector3& target, const Vector3& targetVelocity,
                                 float distance, Vector3& direction, float& strength) {
  direction = Vector3(target.x - from.x + targetVelocity.x * 0.25f, 0, target.z - from.z + targetVelocity.z * 0.25f)
                  .normalized();
  strength = Mathf::Lerp(0, 8, Mathf::Clamp01((distance - 1.5f) / (6 - 1.5f)));
}

Routine NetworkedPlayer::ThrowGrenade() {
  // Position, facing and target are read after this wait, so the throw follows where the avatar is
  // by then.
  co_await Seconds{0.3f};
  Transform* pivot = BodyPivot();
  if (!pivot) co_return;
  Vector3 d = pivot->forward();
  // Full strength along the pivot's facing, kept by bots and by a human with no target in reach.
  float s = 8;
  const Vector3 from = transform().position();
  if (!IsBot()) {
    float distance = 0;
    if (NetworkedPlayer* target = GrenadeTarget(from, d, distance)) {
      AimGrenade(from, target->transform().position(), target->moveVelocity, distance, d, s);
      // A target directly overhead leaves no flat direction to look along. Turning the pivot here
      // also moves the spawn point, which uses its right side.
      if (d.sqrMagnitude() > 0) pivot->SetRotation(Quaternion::LookRotation(d));
    }
  }
  const Vector3 m = moveVelocity * 0.5f;
  const Vector3 spawn = from + Vector3(0, 1, 0) + d * 0.5f - pivot->right() * 0.6f;
  GameObject* g = netClient().Instantiate(Grenade::templatePath, spawn, Random::rotation());
  if (Grenade* grenade = g ? g->GetComponent<Grenade>() : nullptr)
    grenade->Throw(grenade->transform().position(), d * s + Vector3(0, 4, 0) + m, this);
}

}  // namespace game
