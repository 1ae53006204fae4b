// Builds a tiled navigation mesh from triangles with Recast: each tile is voxelised, filtered for
// the agent (height, climb, slope, radius), split into regions and turned into polygons whose
// flags carry their area's bit. Tiles are built on worker threads; the result does not depend on
// how many.
#pragma once
#include <string>

#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSource.h"

namespace engine {

class NavMeshBuilder {
 public:
  // An input with no walkable triangle gives an empty mesh and true. False (with the reason in
  // `error`) on bad settings or when a tile cannot be built.
  static bool Build(const NavMeshSource& source, const NavMeshBuildSettings& settings, NavMeshData& out,
                    std::string& error);
};

}  // namespace engine
