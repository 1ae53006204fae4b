// DestroyIfDoneTutorial: removes its object once the tutorial is done, checked each time the
// object is enabled (tutorial hints and offers carry it).
#pragma once
#include "engine/scene/Component.h"

namespace game {

class DestroyIfDoneTutorial : public engine::Behaviour {
 public:
  void OnEnable() override;
};

}  // namespace game
