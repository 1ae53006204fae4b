// HeadPanelEntry: an entry of the head list: the head alone, turned +15 degrees on the UI layer,
// its contents switched off while it is scrolled far from the view.
#pragma once
#include "game/progression/wardrobe/HeadListEntry.h"
#include "game/progression/wardrobe/HeadPanel.h"

namespace engine {
class Transform;
}

namespace game {

class HeadPanelEntry : public HeadListEntry {
 public:
  engine::Ref<engine::Transform> headModelParent;
  engine::Ref<HeadPanel> headPanel;
  float lastX = 0;
  bool shouldShow = false;

  // The reveal step.
  void Update() override;

  HeadListPanel* Owner() const override { return headPanel.get(); }
  static void Describe(engine::TypeBuilder& t);

 protected:
  bool MountPreview(Head& head) override;
  GameSound PressSound() const override { return GameSound::PerkSelect_Other; }
};

}  // namespace game
