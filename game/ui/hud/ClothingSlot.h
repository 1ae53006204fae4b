// ClothingSlot: one armour slot of the HUD: the worn combo's models fitted (and grown) into the
// box on a rarity-tinted background, the comparison panel for a nearby armour pickup with its
// six stat arrows, the change flash, and the pick-up request for the compared pickup.
#pragma once
#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/progression/wardrobe/Clothing.h"
#include "game/ui/hud/SlotModelFit.h"

namespace engine {
class Animator;
class CanvasGroup;
class Image;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class ClothingPickup;

class ClothingSlot : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::Ref<engine::Transform> centerTransform, clothingParentTransform, scalerTransform;
  engine::Ref<engine::Transform> leftLimit, rightLimit, bottomLimit, topLimit;
  std::vector<engine::Color> rarityColors;
  engine::Ref<engine::Image> backgroundImage;

  engine::Ref<engine::Transform> comparisonCenterTransform, comparisonClothingParentTransform,
      comparisonScalerTransform;
  engine::Ref<engine::Transform> comparisonLeftLimit, comparisonRightLimit, comparisonBottomLimit, comparisonTopLimit;
  engine::Ref<engine::Image> comparisonBackgroundImage;

  // Better, worse, equal.
  std::vector<engine::Ref<engine::Image>> armorStatImages, speedStatImages, visibilityStatImages, capacityStatImages,
      healthStatImages, grenadeStatImages;

  engine::Ref<engine::CanvasGroup> flash;
  engine::Ref<engine::Animator> radialAnimator;

  std::optional<Clothing::ClothingComboDescriptor> currentDescriptor;
  engine::Ref<ClothingPickup> currentComparisonPickup;
  std::vector<engine::Ref<engine::Animator>> animator;

  void Populate(const std::optional<Clothing::ClothingComboDescriptor>& withDescriptor);
  // The HUD routes comparisons and cues here; virtual so that a recording slot can stand in.
  virtual void SetComparison(ClothingPickup* forPickup);
  static void SetStatVisual(const std::vector<engine::Ref<engine::Image>>& images, float oldStat, float newStat) {
    SlotModelFit::SetStatVisual(images, oldStat, newStat);
  }
  void SelectComparedClothing(ClothingPickup* referencePickup);

  void Awake() override;
  void Update() override;

 private:
  // Recycles what the holder shows and mounts, gender-filters and fits the combo's parts.
  void Show(const SlotFitSet& set, const Clothing::ClothingComboDescriptor& combo);
  void SetActiveOnAnimators(bool active);
};

}  // namespace game
