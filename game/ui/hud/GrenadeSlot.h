// GrenadeSlot: the HUD's grenade button with its cooldown and the grenade pick-up panel.
#pragma once
#include "game/ui/hud/ConsumableSlot.h"

namespace game {

class GrenadePickup;

class GrenadeSlot : public ConsumableSlot {
 public:
  static void Describe(engine::TypeBuilder& t);

  GrenadePickup* currentComparisonPickup() const;
  // Virtual so that a recording slot can stand in.
  virtual void SetComparison(GrenadePickup* forPickup);
  void UseGrenade() { Use(); }
  void SelectComparedGrenadePickup(GrenadePickup* referencePickup);
  bool HasRoom(const NetworkedPlayer& avatar) const override;

 protected:
  bool UseOn(NetworkedPlayer& avatar) override;
};

}  // namespace game
