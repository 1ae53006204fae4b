// The ammunition volume: the first contact of a simulated avatar asks for the box.
#include "game/match/loot/AmmoPickupTrigger.h"

#include <algorithm>

#include "engine/net/NetworkView.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/match/loot/AmmoPickup.h"

namespace game {

using namespace engine;

// Asks for the ammunition box when a locally simulated avatar first touches the volume. The
// contact list holds one count for each avatar inside, so further colliders of the same avatar
// raise the count without asking again.
MF_COMPONENT(AmmoPickupTrigger);

void AmmoPickupTrigger::Describe(TypeBuilder& t) {
  WorldPickupTrigger::Describe(t);
  t.Field("ammoPickup", &AmmoPickupTrigger::ammoPickup);
}

NetworkedPlayer* AmmoPickupTrigger::SimulatedPlayerOf(Collider& other) {
  NetworkedPlayer* p = PlayerOf(other);
  // Avatars simulated by another client are ignored here.
  NetworkView* v = p ? p->networkView() : nullptr;
  return v && v->isMine() ? p : nullptr;
}

std::int32_t AmmoPickupTrigger::Contacts(const NetworkedPlayer* player) const {
  for (const auto& [p, n] : playerContacts)
    if (p.get() == player) return n;
  return 0;
}

void AmmoPickupTrigger::OnContactEnter(Collider& other) {
  NetworkedPlayer* p = SimulatedPlayerOf(other);
  if (!p) return;
  // Entries of avatars that no longer exist are dropped before the search.
  std::erase_if(playerContacts, [](const auto& c) { return !c.first; });
  for (auto& c : playerContacts)
    if (c.first.get() == p) {
      ++c.second;
      return;
    }
  playerContacts.emplace_back(p, 1);
  p->TryGetAmmo(ammoPickup.get());
}

void AmmoPickupTrigger::OnContactLeave(Collider& other) {
  NetworkedPlayer* p = SimulatedPlayerOf(other);
  if (!p) return;
  // One leave removes the whole entry whatever its count: after 3 contacts and one leave, Contacts
  // gives 0 and the next touch asks again.
  std::erase_if(playerContacts, [p](const auto& c) { return !c.first || c.first.get() == p; });
}

}  // namespace game
