// How a navigation mesh is built: the agent it is built for and the voxel and tile sizes.
// Every value takes part in the cache key, so changing one rebuilds cached meshes.
#pragma once

namespace engine {

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;      // highest step walked up or down
  float agentMaxSlope = 45.0f;  // degrees
  float cellSize = 0.3f;        // horizontal voxel size
  float cellHeight = 0.1f;
  int tileSize = 128;          // cells per tile side
  float minRegionSize = 8.0f;  // cells per side of the smallest island kept
  float mergeRegionSize = 20.0f;
  float maxEdgeLength = 12.0f;  // world units
  float maxSimplificationError = 1.3f;
  float detailSampleDistance = 6.0f;  // in cells
  float detailSampleMaxError = 1.0f;  // in cell heights
  float linkRadius = 0.5f;            // how far an off-mesh link's ends snap onto the mesh
  int threads = 0;                    // 0 = as many as the machine has, at most 8
};

}  // namespace engine
