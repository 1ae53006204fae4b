// GrenadePickup: a grenade lying in the arena.
// At its least here: it holds its content, registers with the arena when set up and grants
// itself by the request-and-grant protocol.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "game/match/loot/WorldPickup.h"

namespace game {

class GrenadePickup : public WorldPickup {
 public:
  static void Describe(engine::TypeBuilder& t);
  static constexpr const char* templatePath = "Prefabs/GrenadePickup";

  static GrenadePickup* Create();
  void SetUp();
  void PickUp(std::int32_t pickerId);
  void OnNetPlayerConnected(const engine::NetPlayer& newPlayer) override;
};

}  // namespace game
