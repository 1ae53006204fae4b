// CratePickup: a combatant's death crate: parked hidden from the avatar's creation, shown where
// it fell, holding the dead combatant's items (by reference; they stay hidden pickups).
#pragma once
#include <cstdint>
#include <vector>

#include "game/match/loot/WorldPickup.h"

namespace game {

class CratePickup : public WorldPickup {
 public:
  static void Describe(engine::TypeBuilder& t);
  static constexpr const char* templatePath = "Prefabs/CratePickup";

  std::vector<engine::Ref<WorldPickup>> contents;

  // A new hidden crate, or null on a client that is not the master client.
  static CratePickup* Create();
  void AddPickup(std::int32_t netViewId);
  void RemovePickup(std::int32_t netViewId);
  // Sets the hidden flag on the master client only.
  void Hide() override;
  bool HasGun() const;
  bool Contains(const WorldPickup* p) const;

  void Start() override;
  void RegisterWithPlayer(NetworkedPlayer* player) override;
  void DeregisterWithPlayer(NetworkedPlayer* player) override;
  void OnNetPlayerConnected(const engine::NetPlayer& newPlayer) override;
};

}  // namespace game
