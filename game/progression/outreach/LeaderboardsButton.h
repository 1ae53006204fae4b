// LeaderboardsButton: opens the games service's leaderboard view with the menu switch sound.
#pragma once
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class LeaderboardsButton : public engine::Behaviour {
 public:
  void OnClick();
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
