// CharacterPanel: the character list: each entry shows a whole body wearing one head.
#pragma once
#include "game/progression/wardrobe/HeadListPanel.h"

namespace game {

class CharacterPanel : public HeadListPanel {
 public:
  static void Describe(engine::TypeBuilder& t) { HeadListPanel::Describe(t); }
};

}  // namespace game
