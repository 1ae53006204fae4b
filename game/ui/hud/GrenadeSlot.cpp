/*
 * Binds the shared consumable slot to grenades by passing the avatar's grenade space and use to
 * the base class, which does the rest.
 */
#include "game/ui/hud/GrenadeSlot.h"

#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/match/loot/GrenadePickup.h"

namespace game {

using namespace engine;

MF_COMPONENT(GrenadeSlot);

void GrenadeSlot::Describe(TypeBuilder& t) {
  DescribeSlot(t);
  t.Method("UseGrenade", &GrenadeSlot::UseGrenade);
}

GrenadePickup* GrenadeSlot::currentComparisonPickup() const {
  // The cast holds because SetComparison, which fills the pointer in this class, accepts nothing
  // but grenade pickups.
  return static_cast<GrenadePickup*>(comparedPickup_.get());
}

void GrenadeSlot::SetComparison(GrenadePickup* forPickup) { SetPickupComparison(forPickup); }

void GrenadeSlot::SelectComparedGrenadePickup(GrenadePickup* referencePickup) { Request(referencePickup); }

bool GrenadeSlot::HasRoom(const NetworkedPlayer& avatar) const { return avatar.HasGrenadeSpace(); }

bool GrenadeSlot::UseOn(NetworkedPlayer& avatar) { return avatar.UseGrenade(); }

}  // namespace game
