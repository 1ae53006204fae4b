// Difficulty of an offline match; out-of-range values behave as PRO where bots read it.
#pragma once
#include <cstdint>

namespace game {

enum class Difficulty : std::int32_t { EASY = 0, MEDIUM = 1, HARD = 2, PRO = 3 };

}  // namespace game
