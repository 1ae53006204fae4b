// NavMesh: the scene's navigation mesh and its queries. The mesh is built when a scene loads
// (NavMeshBaker) from its NavArea-tagged colliders; tests and tools may install their own.
// A query's area mask is an or of area bits (1 << area); AllAreas accepts every polygon.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Vector3.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshHit.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/nav/NavMeshSource.h"

namespace engine {

class NavMesh {
 public:
  static constexpr int AllAreas = -1;

  // The point of the mesh nearest `sourcePosition` within `maxDistance` (straight-line). A huge
  // or infinite distance searches the whole mesh. hit.mask is the area bit found there.
  static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);
  // Walks the mesh surface from source toward target. True when an edge blocks the way: hit is
  // the blocking point (on the mesh, with its height) and the edge's normal. False when the way
  // is clear: hit is the target's point on the mesh. A source off the mesh counts as blocked there.
  static bool Raycast(const Vector3& sourcePosition, const Vector3& targetPosition, NavMeshHit& hit, int areaMask);
  // Corners of the shortest way; true for a complete or partial path (status says which).
  static bool CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, int areaMask,
                            NavMeshPath& path);

  // Replaces the installed mesh; an empty one removes it. Agents are placed on the new mesh.
  static bool Load(const NavMeshData& data, std::string* error = nullptr);
  static bool Build(const NavMeshSource& source, const NavMeshBuildSettings& settings = {},
                    std::string* error = nullptr);
  static void Clear();

  // Changes whenever the installed mesh does (install, removal, an area flag switched), so a
  // caller may keep an answer for as long as the stamp and its own inputs stay the same.
  static std::uint64_t version();
  static bool isBuilt();
  static Vector3 boundsMin();
  static Vector3 boundsMax();
  static int tileCount();
  static int polygonCount();
};

}  // namespace engine
