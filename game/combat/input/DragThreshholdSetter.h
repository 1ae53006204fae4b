// DragThreshholdSetter: fits the UI's pixel drag threshold to the screen's density.
#pragma once
#include "engine/scene/Component.h"

namespace game {

class DragThreshholdSetter : public engine::Behaviour {
 public:
  // floor(dpi x 0.015723271), raised to 5 when it comes to 4 or less (unknown densities too).
  static int ThresholdFor(float dpi);
  void Start() override;
};

}  // namespace game
