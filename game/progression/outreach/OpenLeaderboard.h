// OpenLeaderboard: makes the button on its object open the leaderboard view (no sound); the
// handler is added in code at creation, not bound in the scene.
#pragma once
#include "engine/scene/Component.h"

namespace game {

class OpenLeaderboard : public engine::Behaviour {
 public:
  void Awake() override;
};

}  // namespace game
