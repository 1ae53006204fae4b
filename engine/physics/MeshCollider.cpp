// Mesh collider: authored or code-set triangles, their hull, or a named primitive.
#include "engine/physics/MeshCollider.h"

#include <string_view>

#include "engine/core/Debug.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/physics/detail/ShapeDesc.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void MeshCollider::SetMesh(std::vector<Vector3> verts, std::vector<int> tris) {
  vertices = std::move(verts);
  triangles = std::move(tris);
  ++meshVersion_;
  detail::PhysicsWorld::Get().ShapeChanged(*this);
}

void MeshCollider::GetShape(detail::ShapeDesc& out) const {
  using Kind = detail::ShapeDesc::Kind;
  out = {};
  if (primitive.empty()) {
    out.kind = vertices.empty() ? Kind::None : convex ? Kind::ConvexHull : Kind::TriangleMesh;
    out.vertices = &vertices;
    out.triangles = &triangles;
    out.meshVersion = meshVersion_;
  } else if (primitive == "box") {
    out.kind = Kind::Box;
    out.halfExtents = Vector3::one * 0.5f;
  } else if (primitive == "cylinder") {
    out.kind = Kind::Cylinder;
    out.halfExtents = Vector3::one * 0.5f;
  } else if (primitive == "ramp") {
    out.kind = Kind::ConvexHull;
    out.vertices = &detail::RampVertices();
    out.triangles = &detail::RampTriangles();
  }
}

// Every kind GetShape gives carries its own vertex array (or none), so kind and array tell the
// descriptions apart; sizes and centre are constants of the primitive.
bool MeshCollider::ShapeIs(const detail::ShapeDesc& built) const {
  using Kind = detail::ShapeDesc::Kind;
  if (primitive.empty()) {
    const Kind kind = vertices.empty() ? Kind::None : (convex ? Kind::ConvexHull : Kind::TriangleMesh);
    return built.vertices == &vertices && built.meshVersion == meshVersion_ && built.kind == kind;
  }
  Kind kind = Kind::None;
  const std::vector<Vector3>* verts = nullptr;
  const std::string_view name = primitive;
  if (name == "box") {
    kind = Kind::Box;
  } else if (name == "cylinder") {
    kind = Kind::Cylinder;
  } else if (name == "ramp") {
    kind = Kind::ConvexHull;
    verts = &detail::RampVertices();
  }
  return built.kind == kind && built.vertices == verts;
}

// A named primitive is all ShapeIs reads; its bytes say it only while its characters lie within
// the string itself (a short name), not on the heap where they could change in place.
bool MeshCollider::ShapeFieldsSuffice() const {
  const auto* self = reinterpret_cast<const char*>(&primitive);
  const char* chars = primitive.data();
  return !primitive.empty() && chars >= self && chars + primitive.size() < self + sizeof(primitive);
}

void MeshCollider::Describe(TypeBuilder& t) {
  Collider::Describe(t);
  t.Field("vertices", &MeshCollider::vertices)
      .Field("triangles", &MeshCollider::triangles)
      .Field("convex", &MeshCollider::convex)
      .Field("primitive", &MeshCollider::primitive);
}

MF_COMPONENT(MeshCollider);

}  // namespace engine
