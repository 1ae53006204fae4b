// HealthSlot: the HUD's health-pack button with its cooldown and the health pick-up panel.
#pragma once
#include "game/ui/hud/ConsumableSlot.h"

namespace game {

class HealthPickup;

class HealthSlot : public ConsumableSlot {
 public:
  static void Describe(engine::TypeBuilder& t);

  HealthPickup* currentComparisonPickup() const;
  // A pickup also brings back the pick-up button a refusal hid. Virtual so that a recording
  // slot can stand in.
  virtual void SetComparison(HealthPickup* forPickup);
  void UseHealth() { Use(); }
  void SelectComparedHealthPickup(HealthPickup* referencePickup);
  bool HasRoom(const NetworkedPlayer& avatar) const override;

 protected:
  bool UseOn(NetworkedPlayer& avatar) override;
};

}  // namespace game
