// A computed path: its corner points from the start to the end (or to the point nearest the
// target when the target cannot be reached) and whether it reaches the target.
#pragma once
#include <vector>

#include "engine/core/Vector3.h"

namespace engine {

enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

struct NavMeshPath {
  std::vector<Vector3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

  void ClearCorners() {
    corners.clear();
    status = NavMeshPathStatus::PathInvalid;
  }
};

}  // namespace engine
