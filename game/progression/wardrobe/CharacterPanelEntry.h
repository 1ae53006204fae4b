// CharacterPanelEntry: an entry of the character list: a body with the head mounted, turned
// -15 degrees and standing still on the UI layer.
#pragma once
#include "game/progression/wardrobe/CharacterPanel.h"
#include "game/progression/wardrobe/HeadListEntry.h"

namespace engine {
class Transform;
}

namespace game {

class CharacterPanelEntry : public HeadListEntry {
 public:
  engine::Ref<engine::Transform> bodyModelParent;
  engine::Ref<CharacterPanel> characterPanel;

  HeadListPanel* Owner() const override { return characterPanel.get(); }
  static void Describe(engine::TypeBuilder& t);

 protected:
  bool MountPreview(Head& head) override;
  GameSound PressSound() const override { return GameSound::Menu_Switch; }
  void AfterPress() override;
};

}  // namespace game
