// HeadListPanel: what the character list and the head list share: a horizontal scroll view of
// one entry per catalogue head, built as a job behind a loading cover when shown, emptied when
// hidden, and scrolled to the worn head.
#pragma once
#include <string_view>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/jobs/Job.h"

namespace engine {
class Button;
class GameObject;
class Image;
class ScrollRect;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class HeadListEntry;

class HeadListPanel : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> entryParent;
  engine::Ref<HeadListEntry> entryProto;
  engine::Ref<engine::Button> dismissButton;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::Image> loadingBar;
  engine::Ref<engine::GameObject> loadingCover;
  bool populated = false;
  int totalIndices = 0;
  Job populateJob;

  // The horizontal normalised position that shows entry `index` of `total`: the first two
  // entries the left end, the last two the right end, linear in between.
  static float ScrollPosition(int index, int total);

  void ScrollToIndex(int index);
  float HorizontalNormalizedPosition() const;
  // Kills the build and destroys every entry but the prototype, built or half built.
  void Depopulate();
  engine::Routine Populate();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Describe(engine::TypeBuilder& t);

 private:
  // Entries of an earlier build (or of one killed half way) are still children.
  void DestroyEntries();
};

}  // namespace game
