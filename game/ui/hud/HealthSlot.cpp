/*
 * Supplies the health-specific parts of the shared consumable slot: the room test and the use are
 * passed to the avatar, and a chosen pickup goes out through the base's Request. The base keeps
 * the compared pickup under a general type, so it is cast back here.
 */
#include "game/ui/hud/HealthSlot.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/match/loot/HealthPickup.h"
#include "game/ui/hud/PickupComparisonButton.h"

namespace game {

using namespace engine;

MF_COMPONENT(HealthSlot);

void HealthSlot::Describe(TypeBuilder& t) {
  DescribeSlot(t);
  t.Method("UseHealth", &HealthSlot::UseHealth);
}

HealthPickup* HealthSlot::currentComparisonPickup() const { return static_cast<HealthPickup*>(comparedPickup_.get()); }

void HealthSlot::SetComparison(HealthPickup* forPickup) {
  // Inactive children are searched too, because the button to bring back has switched its own
  // object off. A null pickup leaves the buttons as they are.
  if (forPickup)
    for (HealthPickupComparisonButton* b : gameObject().GetComponentsInChildren<HealthPickupComparisonButton>(true))
      b->gameObject().SetActive(true);
  SetPickupComparison(forPickup);
}

void HealthSlot::SelectComparedHealthPickup(HealthPickup* referencePickup) { Request(referencePickup); }

bool HealthSlot::HasRoom(const NetworkedPlayer& avatar) const { return avatar.HasHealthPackSpace(); }

bool HealthSlot::UseOn(NetworkedPlayer& avatar) { return avatar.UseHealth(); }

}  // namespace game
