// The pick-up buttons of the comparison panels, one family: a press captures the pickup its
// slot compares and starts the button's fill and the avatar's pick-up animation everywhere; the
// end of the fill asks the slot to request exactly that pickup. The grenade and health buttons
// first test that the avatar has room.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/jobs/Job.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class TypeBuilder;
}  // namespace engine

namespace game {

class NetworkedPlayer;
class WorldPickup;

class PickupComparisonButton : public engine::Behaviour {
 public:
  engine::Ref<WorldPickup> comparedPickup;
  engine::Ref<engine::GameObject> selectionFill;
  engine::Ref<engine::Animator> radialFill;

  void OnPress();
  void Deactivate() {}

  void Awake() override;

 protected:
  static void DescribeButton(engine::TypeBuilder& t);
  // The end of the fill, under each button's own name.
  void EndOfFill();

  // No room: the press is refused (consumable buttons only).
  virtual bool Refuses(const NetworkedPlayer*) const { return false; }
  virtual void OnRefused() {}
  virtual bool TriggersFill() const { return false; }
  virtual const char* AvatarAnimation() const = 0;
  // The compared pickup of the slot of this kind among the parents, or false without one.
  virtual bool Capture(engine::Ref<WorldPickup>& into) const = 0;
  virtual void RequestFromSlot() = 0;
};

// The grenade and health buttons: the room test and the "full" flash.
class ConsumablePickupButton : public PickupComparisonButton {
 public:
  engine::Ref<engine::Image> fullAmmo;
  Job fullAmmoJob;

  void Awake() override;

 protected:
  static void DescribeConsumable(engine::TypeBuilder& t);
  bool Refuses(const NetworkedPlayer* avatar) const override;
  void OnRefused() override;
  bool TriggersFill() const override { return true; }
  virtual bool HasRoom(const NetworkedPlayer& avatar) const = 0;
};

class WeaponComparisonButton : public PickupComparisonButton {
 public:
  static void Describe(engine::TypeBuilder& t);
  void SelectComparedWeapon() { EndOfFill(); }

 protected:
  const char* AvatarAnimation() const override { return "PickupGunAnim"; }
  bool Capture(engine::Ref<WorldPickup>& into) const override;
  void RequestFromSlot() override;
};

class ClothingComparisonButton : public PickupComparisonButton {
 public:
  static void Describe(engine::TypeBuilder& t);
  void SelectComparedClothing() { EndOfFill(); }

 protected:
  const char* AvatarAnimation() const override { return "PickupOtherAnim"; }
  bool Capture(engine::Ref<WorldPickup>& into) const override;
  void RequestFromSlot() override;
};

class GrenadePickupComparisonButton : public ConsumablePickupButton {
 public:
  static void Describe(engine::TypeBuilder& t);
  void SelectComparedGrenadePickup() { EndOfFill(); }

 protected:
  const char* AvatarAnimation() const override { return "PickupGunAnim"; }
  bool Capture(engine::Ref<WorldPickup>& into) const override;
  void RequestFromSlot() override;
  bool HasRoom(const NetworkedPlayer& avatar) const override;
};

class HealthPickupComparisonButton : public ConsumablePickupButton {
 public:
  static void Describe(engine::TypeBuilder& t);
  void SelectComparedHealthPickup() { EndOfFill(); }

 protected:
  const char* AvatarAnimation() const override { return "PickupOtherAnim"; }
  bool Capture(engine::Ref<WorldPickup>& into) const override;
  void RequestFromSlot() override;
  bool HasRoom(const NetworkedPlayer& avatar) const override;
  void OnRefused() override;
};

}  // namespace game
