// Builds the scene's navigation mesh when a scene loads. The input is every active, enabled,
// solid (not trigger) collider without a Rigidbody, on any layer but those of moving or
// non-physical things (Players, Pickups, UI, UI_World, Roof, NavDoor):
//   - under a NavArea (on the object or a parent): its surface carries that area;
//   - any other collider, or a NavArea with "walkable": false, blocks: its top is not walkable
//     and the mesh is cut away around it (obstacles, walls, water, world models alike);
//   - box, sphere, capsule and convex mesh colliders are solids: no mesh runs inside them.
// Off-mesh links come from every OffMeshLink component, inactive ones included (switched off).
// The mesh is loaded from NavMeshCache when its input hash is known there, else built and stored.
#pragma once
#include <string>
#include <vector>

#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/scene/Ref.h"

namespace engine {

class OffMeshLink;

struct NavMeshBakeReport {
  bool built = false;  // a mesh is installed
  bool fromCache = false;
  int triangles = 0;
  int solids = 0;
  int links = 0;
  int tiles = 0;
  int polygons = 0;
  double gatherMs = 0;
  double buildMs = 0;  // building, or reading the cache
  std::string hash;
  std::string error;
};

class NavMeshBaker {
 public:
  static NavMeshBuildSettings settings;
  static bool useCache;
  // Layers whose colliders never shape the mesh.
  static int ignoredLayers;

  static void Gather(NavMeshSource& out, std::vector<Ref<OffMeshLink>>& links);
  // Gathers, then loads or builds and installs; an input with nothing walkable removes the mesh.
  static bool BuildFromScene();
  static const NavMeshBakeReport& lastReport();
};

}  // namespace engine
