// ClothingPanel: the wardrobe's list of one clothing slot: a three-column scrolling grid of
// every starter item of that type, built a few entries per frame behind a cover when shown and
// emptied when hidden; wearing is done by its entries, taking off by its remove button.
#pragma once
#include <cstdint>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/jobs/Job.h"
#include "game/progression/wardrobe/Clothing.h"

namespace engine {
class Button;
class GameObject;
class Image;
class ScrollRect;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class ClothingPanelEntry;

class ClothingPanel : public engine::Behaviour {
 public:
  Clothing::Type clothingType = Clothing::Type::SHIRT;
  engine::Ref<engine::Transform> entryParent;
  engine::Ref<ClothingPanelEntry> entryProto;
  engine::Ref<engine::Button> dismissButton;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::Image> loadingBar;
  engine::Ref<engine::GameObject> loadingCover;
  engine::Ref<engine::Transform> removeButton;
  bool populated = false;
  std::int32_t totalIndices = 0;
  Job populateJob;

  // Empties the list: the running build is stopped and every entry it made is destroyed, the
  // prototype and the remove button excepted. Also mid-build, so that showing the list again
  // builds it once and the stopped build never reaches an entry destroyed here.
  void Depopulate();
  // Starts the build unless the list is built (the loot crate calls it after Depopulate).
  void StartPopulating();
  void ScrollToIndex(int index);
  float HorizontalNormalizedPosition() const;
  void RemoveClothing();

  // The grid's vertical normalised position that shows entry `index` of `totalIndices`.
  static float ScrollPositionFor(int index, int totalIndices);
  // Deselects every active entry under the list that is not on its way out.
  void DeselectAll();

  static void Describe(engine::TypeBuilder& t);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  static engine::Routine Populate(engine::Ref<ClothingPanel> self);
  void SetBuilding(bool building);
};

}  // namespace game
