// DemoResources: a shared text-label style for way-point labels, made on first use and kept for
// the whole run. Nothing in the game draws with it.
#pragma once
#include "engine/scene/Component.h"

namespace game {

class DemoResources : public engine::Behaviour {
 public:
  struct LabelStyle {
    int fontSize = 14;
    bool bold = false;
  };

  // Font size 20, bold.
  static const LabelStyle& wayPointLabelStyle();
};

}  // namespace game
