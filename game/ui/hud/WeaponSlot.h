// WeaponSlot: one gun slot of the HUD: the carried gun fitted into its box on a rarity-tinted
// background, the comparison panel for a nearby gun with its four stat arrows, the ammunition
// count and bars, the flashes, and the pick-up request for the compared gun.
#pragma once
#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/combat/weapons/Gun.h"
#include "game/core/jobs/Job.h"
#include "game/ui/hud/SlotModelFit.h"

namespace engine {
class Animator;
class CanvasGroup;
class GameObject;
class Image;
class LayoutElement;
class Text;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class GunPickup;

class WeaponSlot : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::Ref<engine::Transform> centerTransform, weaponParentTransform, scalerTransform;
  engine::Ref<engine::Transform> leftLimit, rightLimit, bottomLimit, topLimit;
  std::vector<engine::Color> rarityColors;
  engine::Ref<engine::Image> backgroundImage;

  engine::Ref<engine::Transform> comparisonCenterTransform, comparisonGunParentTransform, comparisonScalerTransform;
  engine::Ref<engine::Transform> comparisonLeftLimit, comparisonRightLimit, comparisonBottomLimit, comparisonTopLimit;
  engine::Ref<engine::Image> comparisonBackgroundImage;

  // Better, worse, equal.
  std::vector<engine::Ref<engine::Image>> damageStatImages, rateOfFireStatImages, accuracyStatImages,
      capacityStatImages;

  engine::Ref<engine::CanvasGroup> flash;
  engine::Ref<engine::Text> ammoText;
  engine::Ref<engine::GameObject> ammoText_plus;

  float ammoMax = 350, ammoMin = 150, ammoMinWidth = 80, ammoMaxWidth = 185;
  engine::Ref<engine::LayoutElement> ammoBar;
  engine::Ref<engine::Image> bonusAmmoBar, currentAmmo;
  engine::Ref<engine::LayoutElement> comparisonAmmoBar;
  engine::Ref<engine::Image> moreAmmo, fullAmmo, dryFire;
  engine::Ref<engine::Animator> radialAnimator;

  Gun::DescriptorPtr currentDescriptor;
  engine::Ref<GunPickup> currentComparisonPickup;
  std::vector<engine::Ref<engine::Animator>> animator;
  Job dryFireJob;

  void Populate(const Gun::DescriptorPtr& withDescriptor, bool alreadyCarrying);
  // The HUD routes comparisons and cues here; virtual so that a recording slot can stand in.
  virtual void SetComparison(GunPickup* forPickup);
  static void SetStatVisual(const std::vector<engine::Ref<engine::Image>>& images, float oldStat, float newStat) {
    SlotModelFit::SetStatVisual(images, oldStat, newStat);
  }
  void UpdateAmmo(int ammo, int capacity, int bonusCapacity);
  virtual void GotAmmo();
  virtual void DeniedAmmo();
  void DryFired();
  void SelectComparedWeapon(GunPickup* referencePickup);

  // The ammunition bar's width for a total capacity.
  float AmmoBarWidth(float totalCapacity) const;

  void Awake() override;
  void Update() override;

 private:
  SlotFitSet CarriedSet() const;
  SlotFitSet ComparisonSet() const;
  void SetActiveOnAnimators(bool active);
};

}  // namespace game
