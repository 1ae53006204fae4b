// Triangle meshes: vertices, normals, UVs, optional vertex colours, and the built-in primitives
// (box, sphere, capsule, cylinder, plane, quad, ramp) the authored scenes are made of.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad, Ramp };

class Mesh {
 public:
  Mesh();
  ~Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<Color32> colors;  // empty: white
  std::vector<std::uint32_t> triangles;

  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  void RecalculateNormals();
  void Clear();
  // Call after changing the arrays so backends upload them again.
  void MarkChanged() { ++version_; }

  std::uint64_t id() const { return id_; }
  std::uint64_t version() const { return version_; }

  // Shared, never-changing primitives. Unit sized as authored data expects: a box of 1x1x1, a
  // sphere of radius 0.5, capsule and cylinder 2 high with radius 0.5 along y, a 10x10 plane
  // facing up, a 1x1 quad facing -z, a ramp rising from the -z edge to the top of the +z edge.
  static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);
  // By name ("box" or "cube", "sphere", ...); nullptr when unknown.
  static std::shared_ptr<const Mesh> Primitive(std::string_view name);
  static bool ParsePrimitive(std::string_view name, PrimitiveType& out);
  static const char* PrimitiveName(PrimitiveType type);

 private:
  std::uint64_t id_;
  std::uint64_t version_ = 1;
  Bounds bounds_;
};

}  // namespace engine
