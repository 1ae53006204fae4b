// HealthPickup: a health pack lying in the arena.
// No content of its own: the template is the model. Granted only to a picker with room for it.
#pragma once
#include <cstdint>

#include "game/match/loot/WorldPickup.h"

namespace game {

class HealthPickup : public WorldPickup {
 public:
  static void Describe(engine::TypeBuilder& t);
  static constexpr const char* templatePath = "Prefabs/HealthPickup";

  static HealthPickup* Create();
  void SetUp();
  void PickUp(std::int32_t pickerId);
  void RecoverSetup() override;
  void RegisterWithPlayer(NetworkedPlayer* player) override;
  void DeregisterWithPlayer(NetworkedPlayer* player) override;
  void OnNetPlayerConnected(const engine::NetPlayer& newPlayer) override;
};

}  // namespace game
