// The answer of a navigation-mesh sample or ray: the point found, the area bit of the polygon
// under it, and for rays the blocking edge's normal.
#pragma once
#include "engine/core/Vector3.h"

namespace engine {

struct NavMeshHit {
  Vector3 position;
  Vector3 normal;      // the blocking edge's outward normal (rays); zero otherwise
  float distance = 0;  // from the query's source point to `position`
  int mask = 0;        // area bit of the polygon at `position`; 0 when nothing was found
  bool hit = false;    // sample: a point was found; ray: the way is blocked
};

}  // namespace engine
