// AmmoPickup: an ammunition box lying in the arena or at a death crate: its type and amount, the
// box model of its type, its grant, its own per-frame step and its recovery.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/scene/Ref.h"
#include "game/core/catalogue/ItemTypes.h"
#include "game/match/loot/WorldPickup.h"

namespace game {

class AmmoPickup : public WorldPickup {
 public:
  static void Describe(engine::TypeBuilder& t);
  static constexpr const char* templatePath = "Prefabs/AmmoPickup";

  engine::Ref<engine::GameObject> smgAmmo, shotgunAmmo, rifleAmmo;
  GunType ammoType = GunType::SMG;
  std::int32_t ammoAmount = 0;
  bool isCrated = false;
  bool wasCrated = false;

  // The ammunition of one box of a gun type.
  static int AmmoAmount(GunType forGunType) {
    switch (forGunType) {
      case GunType::SMG: return 50;
      case GunType::SHOTGUN: return 4;
      case GunType::RIFLE: return 30;
      default: return 0;
    }
  }
  static AmmoPickup* Create(GunType forGunType);
  // Puts the box at a crate: shown, unrotated, within 0.25 of `position` on each horizontal axis.
  void Crate(int toCrateId, const engine::Vector3& position);
  void SetUp(std::int32_t type, std::int32_t amount);
  // Its own step: a box at a crate is invisible and solid-free but still touchable; no
  // smoothing, and a fallen box is hidden at once.
  void Update() override;
  void PickUp(std::int32_t pickerId);
  void RecoverSetup() override;
  void OnNetPlayerConnected(const engine::NetPlayer& newPlayer) override;

 private:
  void SendRecoveredContent();
};

}  // namespace game
