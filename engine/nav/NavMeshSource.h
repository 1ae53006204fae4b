// What a navigation mesh is built from: world triangles, each with its area (or blocking only),
// and the off-mesh links between two points; plus the content hash that keys the mesh cache.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"
#include "engine/nav/NavMeshBuildSettings.h"

namespace engine {

struct NavMeshLinkSource {
  Vector3 start;
  Vector3 end;
  bool biDirectional = true;
  int area = 0;
  std::uint32_t userId = 0;  // the link's index in the scene's list of links
};

// A closed convex shape (box, sphere, capsule, convex hull): the mesh never runs inside it, so
// the floor under a crate or a wall is cut away even though only the shape's surface is seen.
struct NavMeshSolid {
  std::vector<Vector4> planes;  // (normal, d) facing out: inside where dot(normal, p) < d
  Vector3 min;
  Vector3 max;
};

struct NavMeshSource {
  // Area of triangles that block (walls, obstacles) but never carry the mesh.
  static constexpr int kBlocking = -1;

  std::vector<Vector3> vertices;
  std::vector<int> triangles;      // three vertex indices each
  std::vector<int> triangleAreas;  // one per triangle: 0..15, or kBlocking
  std::vector<NavMeshLinkSource> links;
  std::vector<NavMeshSolid> solids;

  int triangleCount() const { return static_cast<int>(triangleAreas.size()); }
  // Appends a surface; indices are into `verts`. Triangles with an index out of range are dropped.
  void AddTriangles(const std::vector<Vector3>& verts, const std::vector<int>& tris, int area);
  // Records the convex shape these outward-facing triangles close.
  void AddSolid(const std::vector<Vector3>& verts, const std::vector<int>& tris);
  void Clear();
  // Hex SHA-256 of the geometry, the links and the settings that shape the mesh.
  std::string ContentHash(const NavMeshBuildSettings& settings) const;
};

}  // namespace engine
