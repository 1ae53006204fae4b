// MissionConstraint: one row of the mission draw table (the goal, its scope rule, the amount
// bounds of each scope and the row's weight).
#pragma once
#include <cstdint>

#include "game/progression/missions/MissionGoal.h"

namespace game {

struct MissionConstraint {
  MissionGoal goal = MissionGoal::KILLS;
  bool globalScopeOnly = false;
  std::int32_t minGlobalGoal = 0;
  std::int32_t maxGlobalGoal = 0;
  std::int32_t minRunGoal = 0;
  std::int32_t maxRunGoal = 0;
  std::int32_t weight = 1;
};

}  // namespace game
