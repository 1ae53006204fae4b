// The level most navigation tests run on (top view, x right, z up):
//   ground x -20..20, z -20..20 at height 0: the west half is area 4, the east half area 5;
//   a wall x -2..2, z -10..10, 3 high, splits the middle; a crate x -12..-8, z -2..2;
//   an island x 30..40, z -5..5 (area 4) beyond a 10-unit gap, reached by a link (19,0,0)-(31,0,0);
//   a ramp x -2..2, z 20..25 up to a platform x -5..5, z 25..35 at height 2 (area 10).
#pragma once
#include "NavTestGeometry.h"
#include "engine/nav/NavMeshSource.h"

namespace navtest {

inline constexpr int kWestArea = 4;
inline constexpr int kEastArea = 5;
inline constexpr int kPlatformArea = 10;

engine::NavMeshSource TestLevel(bool withLink = true);

}  // namespace navtest
