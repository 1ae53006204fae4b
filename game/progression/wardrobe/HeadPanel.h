// HeadPanel: the head list: each entry shows one head alone.
#pragma once
#include "game/progression/wardrobe/HeadListPanel.h"

namespace game {

class HeadPanel : public HeadListPanel {
 public:
  static void Describe(engine::TypeBuilder& t) { HeadListPanel::Describe(t); }
};

}  // namespace game
