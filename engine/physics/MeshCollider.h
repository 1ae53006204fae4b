// A mesh collider: authored triangles (a static surface, or their convex hull with `convex`), or
// a named primitive in the unit cube around the origin, scaled by the transform:
//   "box"      the cube itself;
//   "ramp"     a wedge on the cube's floor, rising from height 0 at z = -0.5 to the top at z = +0.5;
//   "cylinder" radius 0.5 about the y axis, height 1.
// Triangles wind so that (b - a) x (c - a) points out of the surface (the side rays hit).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider final : public Collider {
 public:
  std::vector<Vector3> vertices;
  std::vector<int> triangles;  // three vertex indices each
  bool convex = false;
  std::string primitive;  // "", "box", "ramp" or "cylinder"

  MeshCollider() { ShapeFieldsAt(&primitive, &primitive + 1); }

  // Replaces the mesh from code; an enabled collider takes the new shape at once.
  void SetMesh(std::vector<Vector3> verts, std::vector<int> tris);
  std::uint64_t meshVersion() const { return meshVersion_; }

  void GetShape(detail::ShapeDesc& out) const override;
  bool ShapeIs(const detail::ShapeDesc& built) const override;
  bool ShapeFieldsSuffice() const override;
  static void Describe(TypeBuilder& t);

 private:
  std::uint64_t meshVersion_ = 0;
};

}  // namespace engine
