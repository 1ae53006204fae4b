// Engine names inside namespace game, for the game's headers.
#pragma once

namespace engine {}

namespace game {
using namespace engine;
}  // namespace game
