// AmmoPickupTrigger: the ammunition box's volume. An avatar simulated here that walks in asks for
// the box at once; further contacts of the same avatar only count until it leaves.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/match/loot/WorldPickupTrigger.h"

namespace game {

class AmmoPickup;

class AmmoPickupTrigger : public WorldPickupTrigger {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::Ref<AmmoPickup> ammoPickup;
  std::vector<std::pair<engine::Ref<NetworkedPlayer>, std::int32_t>> playerContacts;

  void OnContactEnter(engine::Collider& other) override;
  void OnContactLeave(engine::Collider& other) override;
  // The contact count of an avatar, 0 when it is not inside.
  std::int32_t Contacts(const NetworkedPlayer* player) const;

 private:
  // The avatar of the collider when this client simulates it, else null.
  static NetworkedPlayer* SimulatedPlayerOf(engine::Collider& other);
};

}  // namespace game
