// SurfaceType: the footstep surface under a body.
#pragma once
#include <cstdint>

namespace game {

enum class SurfaceType : std::int32_t {
  Metal = 0,
  Grass = 1,
  Sand = 2,
  Snow = 3,
  Tile = 4,
  Wood = 5,
  Stone = 6,
  Marsh = 7,
  Dock = 8
};

}  // namespace game
