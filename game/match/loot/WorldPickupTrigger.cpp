// The offer volume: enter and leave tell the pickup; hiding moves the volume away.
#include "game/match/loot/WorldPickupTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/match/loot/WorldPickup.h"

namespace game {

using namespace engine;

MF_COMPONENT(WorldPickupTrigger);

void WorldPickupTrigger::Describe(TypeBuilder& t) { t.Field("worldPickup", &WorldPickupTrigger::worldPickup); }

// The search starts at the collider's own object and climbs, so a child collider still leads to
// its avatar; scenery gives null, which both callers test.
NetworkedPlayer* WorldPickupTrigger::PlayerOf(Collider& other) {
  return other.gameObject().GetComponentInParent<NetworkedPlayer>();
}

// Nothing is counted here: an avatar with several colliders registers once for each one that
// enters.
void WorldPickupTrigger::OnContactEnter(Collider& other) {
  NetworkedPlayer* p = PlayerOf(other);
  if (p && worldPickup) worldPickup->RegisterWithPlayer(p);
}

void WorldPickupTrigger::OnContactLeave(Collider& other) {
  NetworkedPlayer* p = PlayerOf(other);
  if (p && worldPickup) worldPickup->DeregisterWithPlayer(p);
}

void WorldPickupTrigger::Enable() { transform().SetLocalPosition(Vector3()); }
// The offset is local, (1000, 1000, 1000) from the parent, and Enable returns to the parent's
// origin whatever local position the volume had before.
void WorldPickupTrigger::Disable() { transform().SetLocalPosition(Vector3(awayDistance, awayDistance, awayDistance)); }

}  // namespace game
