// Bullet shapes for colliders, from the engine's shape description and the transform's scale.
#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::detail {

namespace {

constexpr float kHullMargin = 0.01f;
constexpr float kBoxMargin = 0.04f;

float MinComponent(const btVector3& v) { return std::min({v.x(), v.y(), v.z()}); }

}  // namespace

// Replaces the shape and records in built what it was made from, which later syncs compare
// against. When no shape results, s.shape stays null and Attach leaves the collider out of the
// world.
void PhysicsWorld::BuildShape(ColliderState& s, bool forBody) {
  // The triangle shape points into the mesh without owning it, so the shape goes first.
  s.shape.reset();
  s.mesh.reset();
  WorldShape ws = MakeWorldShape(*s.collider);
  s.built = ws;
  // Drops the field bytes learned for the previous build; ShapeAsBuilt may learn them again.
  s.shapeFields.bytes = 0;
  const ShapeDesc& d = ws.desc;
  auto hullFrom = [&](const std::vector<Vector3>& points) -> std::unique_ptr<btCollisionShape> {
    if (points.size() < 4) return nullptr;
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounds update, which then runs once after the last point.
    for (const Vector3& p : points)
      if (Finite(p)) hull->addPoint(ToBt(ws.Scaled(p)), false);
    hull->recalcLocalAabb();
    hull->setMargin(kHullMargin);
    return hull;
  };
  switch (d.kind) {
    case ShapeDesc::Kind::None:
      if (auto* m = dynamic_cast<MeshCollider*>(s.collider); m && !m->primitive.empty())
        Debug::LogWarning(Str("MeshCollider on ", m->name(), ": unknown primitive \"", m->primitive, "\""));
      break;
    case ShapeDesc::Kind::Box: {
      btVector3 h = ToBt(ws.boxHalfExtents()).absolute();
      // The floor keeps a box flattened to zero on some axis from losing its thickness.
      h.setMax(btVector3(1e-3f, 1e-3f, 1e-3f));
      auto box = std::make_unique<btBoxShape>(h);
      // The margin is at most half the thinnest half extent: 0.02 gives 0.01, while 1 gives the
      // full 0.04.
      box->setMargin(std::min(kBoxMargin, MinComponent(h) * 0.5f));
      s.shape = std::move(box);
      break;
    }
    case ShapeDesc::Kind::Cylinder: {
      btVector3 h = ToBt(ws.boxHalfExtents()).absolute();
      h.setMax(btVector3(1e-3f, 1e-3f, 1e-3f));
      auto cyl = std::make_unique<btCylinderShape>(h);
      cyl->setMargin(std::min(kBoxMargin, MinComponent(h) * 0.5f));
      s.shape = std::move(cyl);
      break;
    }
    case ShapeDesc::Kind::Sphere: s.shape = std::make_unique<btSphereShape>(std::max(ws.sphereRadius(), 1e-3f)); break;
    case ShapeDesc::Kind::Capsule: {
      // Bullet's capsule height runs between the cap centres: radius 0.5 and half segment 0.5 give
      // h = 1 and a total length of 2.
      float r = std::max(ws.capsuleRadius(), 1e-3f), h = 2 * ws.capsuleHalfSegment();
      if (d.direction == 0) s.shape = std::make_unique<btCapsuleShapeX>(r, h);
      else if (d.direction == 2) s.shape = std::make_unique<btCapsuleShapeZ>(r, h);
      else s.shape = std::make_unique<btCapsuleShape>(r, h);
      break;
    }
    case ShapeDesc::Kind::ConvexHull:
      if (d.vertices) s.shape = hullFrom(*d.vertices);
      break;
    case ShapeDesc::Kind::TriangleMesh: {
      if (!d.vertices || !d.triangles) break;
      if (forBody) {  // a moving body can only carry the hull of a mesh
        s.shape = hullFrom(*d.vertices);
        break;
      }
      const auto& v = *d.vertices;
      const auto& t = *d.triangles;
      const int n = static_cast<int>(v.size());
      auto mesh = std::make_unique<btTriangleMesh>(true, false);
      const bool flip = ws.Mirrored();
      // A trailing incomplete triple is ignored: seven indices give two triangles.
      for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        int a = t[i], b = t[i + 1], c = t[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        if (!Finite(v[a]) || !Finite(v[b]) || !Finite(v[c])) continue;
        // Mirroring reverses the winding, so swapping two corners restores the side each triangle
        // faces.
        if (flip) std::swap(b, c);
        mesh->addTriangle(ToBt(ws.Scaled(v[a])), ToBt(ws.Scaled(v[b])), ToBt(ws.Scaled(v[c])), false);
      }
      if (mesh->getNumTriangles() == 0) break;
      auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
      shape->setMargin(kHullMargin);
      // The state keeps the mesh alive for as long as the shape refers to it.
      s.mesh = std::move(mesh);
      s.shape = std::move(shape);
      break;
    }
  }
  // ChildShapesMayTouch gets from a shape back to its collider through this pointer, so the state
  // must not move while the shape exists.
  if (s.shape) s.shape->setUserPointer(&s);
}

}  // namespace engine::detail
