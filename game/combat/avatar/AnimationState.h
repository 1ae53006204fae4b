// The avatar's animation states; each names the animator trigger it fires (if any).
#pragma once
#include <cstdint>

namespace game {

enum class AnimationState : std::int32_t {
  IDLE = 0,
  IDLE_SHOOT = 1,
  WALK_LEFT_SHOOT = 2,
  WALK_RIGHT_SHOOT = 3,
  WALK_FORWARD_SHOOT = 4,
  WALK_BACKWARD_SHOOT = 5,
  RUN = 6,
  THROW = 7,
  PICKUPGUN = 8,
  PICKUPOTHER = 9,
  LANDING = 10,
  HEALING = 11,
};

}  // namespace game
