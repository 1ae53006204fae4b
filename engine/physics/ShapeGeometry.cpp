// Collider geometry without Bullet: world shape, bounds, surface triangles and wireframes.
#include <algorithm>
#include <cmath>

#include <LinearMath/btConvexHullComputer.h>

#include "engine/core/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/ShapeDesc.h"
#include "engine/scene/Transform.h"

namespace engine::detail {

namespace {

// Keep both counts even. With kRings at 8 the equator falls exactly on ring 4, where LocalConvex
// splits a capsule, and AppendDebugLines draws each half circle with kSegments / 2 pieces.
constexpr int kSegments = 16;  // around curved shapes
constexpr int kRings = 8;      // pole to pole of a sphere

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Directions 0 and 2 mean X and Z, and everything else falls back to Y. CrossAxes has the same
// fallback, so the two stay perpendicular even for an unexpected value.
Vector3 AxisVector(int direction) {
  return direction == 0 ? Vector3::right : direction == 2 ? Vector3::forward : Vector3::up;
}

// Two unit vectors spanning the plane across `axis`.
void CrossAxes(int direction, Vector3& u, Vector3& v) {
  if (direction == 0) {
    u = Vector3::up;
    v = Vector3::forward;
  } else if (direction == 2) {
    u = Vector3::right;
    v = Vector3::up;
  } else {
    u = Vector3::right;
    v = Vector3::forward;
  }
}

// Builds a convex surface: triangles are turned to face away from `centre` afterwards.
struct ConvexBuilder {
  // Corner positions; tris refers to them by index, three entries to a triangle.
  std::vector<Vector3> verts;
  std::vector<int> tris;
  int Add(const Vector3& p) {
    verts.push_back(p);
    return static_cast<int>(verts.size()) - 1;
  }
  void Tri(int a, int b, int c) { tris.insert(tris.end(), {a, b, c}); }
  // The corners must follow the outline of the face, in either direction, since the split runs
  // from a to c. Winding does not matter here because FaceOutwards settles it later.
  void Quad(int a, int b, int c, int d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  // The centre must lie inside the surface. On a convex shape the outward normal then agrees with
  // the direction from the centre to the triangle's middle, so a negative dot product means the
  // winding is reversed, and swapping two corners turns it round. A triangle with no area gives
  // zero and stays as it is.
  void FaceOutwards(const Vector3& centre) {
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
      const Vector3& a = verts[tris[i]];
      const Vector3& b = verts[tris[i + 1]];
      const Vector3& c = verts[tris[i + 2]];
      Vector3 n = Vector3::Cross(b - a, c - a);
      if (Vector3::Dot(n, (a + b + c) / 3.0f - centre) < 0) std::swap(tris[i + 1], tris[i + 2]);
    }
  }
};

// A unit-less convex surface in the shape's own frame (scale applied, pose not).
ConvexBuilder LocalConvex(const WorldShape& s) {
  ConvexBuilder b;
  const auto& d = s.desc;
  switch (d.kind) {
    case ShapeDesc::Kind::Box: {
      Vector3 h = s.boxHalfExtents();
      // The bits of the index choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
      // therefore (+x, -y, +z).
      for (int i = 0; i < 8; ++i) b.Add({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
      // Each step round a face changes one bit, hence 0, 1, 3, 2. Counting 0, 1, 2, 3 would cut
      // across the face and overlap its triangles.
      b.Quad(0, 1, 3, 2);
      b.Quad(4, 5, 7, 6);
      b.Quad(0, 1, 5, 4);
      b.Quad(2, 3, 7, 6);
      b.Quad(0, 2, 6, 4);
      b.Quad(1, 3, 7, 5);
      break;
    }
    case ShapeDesc::Kind::Cylinder: {
      // The radius is h.x in both directions, so h.z plays no part; ShapeBounds and
      // AppendDebugLines measure a cylinder the same way.
      Vector3 h = s.boxHalfExtents();
      // The two cap centres take indices 0 and 1, so rim pair i starts at 2 + 2 * i, top vertex
      // first. For the last segment, i = 15, ti is 32 and bi is 33, while j wraps to 0 and gives
      // tj = 2 and bj = 3.
      int top = b.Add({0, h.y, 0}), bottom = b.Add({0, -h.y, 0});
      for (int i = 0; i < kSegments; ++i) {
        float a = 2 * Mathf::PI * i / kSegments;
        b.Add({std::cos(a) * h.x, h.y, std::sin(a) * h.x});
        b.Add({std::cos(a) * h.x, -h.y, std::sin(a) * h.x});
      }
      for (int i = 0; i < kSegments; ++i) {
        int j = (i + 1) % kSegments;
        int ti = 2 + 2 * i, bi = ti + 1, tj = 2 + 2 * j, bj = tj + 1;
        b.Tri(top, ti, tj);
        b.Tri(bottom, bj, bi);
        b.Quad(ti, bi, bj, tj);
      }
      break;
    }
    case ShapeDesc::Kind::Sphere:
    case ShapeDesc::Kind::Capsule: {
      bool capsule = d.kind == ShapeDesc::Kind::Capsule;
      float r = capsule ? s.capsuleRadius() : s.sphereRadius();
      float half = capsule ? s.capsuleHalfSegment() : 0.0f;
      Vector3 axis = capsule ? AxisVector(d.direction) : Vector3::up, u, v;
      // A sphere is built about Y whatever direction the description holds, matching the axis
      // picked above.
      CrossAxes(capsule ? d.direction : 1, u, v);
      // Rings from the top pole down; a capsule splits at the equator into two hemispheres.
      std::vector<int> ringStart;
      int topPole = b.Add(axis * (r + half));
      for (int ring = 1; ring < kRings; ++ring) {
        // Ring 0 and ring kRings would shrink to points, so the poles are single vertices and only
        // rings 1 to 7 are made. Ring 2 has phi = 45 degrees, which puts it about 0.707 r up with
        // a radius of 0.707 r.
        float phi = Mathf::PI * ring / kRings;
        float y = std::cos(phi) * r, rr = std::sin(phi) * r;
        auto addRing = [&](float offset) {
          ringStart.push_back(static_cast<int>(b.verts.size()));
          for (int i = 0; i < kSegments; ++i) {
            float a = 2 * Mathf::PI * i / kSegments;
            b.Add(axis * (y + offset) + (u * std::cos(a) + v * std::sin(a)) * rr);
          }
        };
        // The capsule's equator is added twice, at the end of each hemisphere, and the quads
        // between the two copies become its straight side. That makes eight rings for a capsule
        // against seven for a sphere.
        if (capsule && ring * 2 == kRings) {
          addRing(half);
          addRing(-half);
        } else {
          addRing(ring * 2 < kRings ? half : -half);
        }
      }
      int bottomPole = b.Add(-axis * (r + half));
      // The first ring closes onto the top pole and the last onto the bottom pole, with quads
      // joining neighbouring rings between them. This relies on ringStart being filled from top to
      // bottom.
      for (int i = 0; i < kSegments; ++i) {
        int j = (i + 1) % kSegments;
        b.Tri(topPole, ringStart.front() + i, ringStart.front() + j);
        b.Tri(bottomPole, ringStart.back() + j, ringStart.back() + i);
        for (std::size_t k = 0; k + 1 < ringStart.size(); ++k)
          b.Quad(ringStart[k] + i, ringStart[k + 1] + i, ringStart[k + 1] + j, ringStart[k] + j);
      }
      break;
    }
    default: break;
  }
  // These shapes are symmetric about their own origin, so it serves as the inside point. Kinds
  // without a case above arrive here empty and stay so.
  b.FaceOutwards(Vector3::zero);
  return b;
}

void AppendMesh(const WorldShape& s, const std::vector<Vector3>& local, const std::vector<int>& tris,
                std::vector<Vector3>& verts, std::vector<int>& out) {
  // Taken before the vertices go in, so that local indices can be shifted past what the caller
  // already has: with 10 vertices present, triangle 0, 1, 2 becomes 10, 11, 12.
  const int base = static_cast<int>(verts.size());
  const int n = static_cast<int>(local.size());
  for (const Vector3& v : local) verts.push_back(s.ToWorld(s.Scaled(v)));
  // Mirroring reverses the winding of a triangle, so two corners are swapped to keep its front
  // side in front.
  const bool flip = s.Mirrored();
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    int a = tris[i], b = tris[i + 1], c = tris[i + 2];
    // A triangle with an index outside the vertex list is dropped whole; the vertices stay, so the
    // other indices still fit.
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    if (flip) std::swap(b, c);
    out.insert(out.end(), {base + a, base + b, base + c});
  }
}

// The convex hull of loose points (a convex collider authored without triangles).
ConvexBuilder HullOf(const std::vector<Vector3>& points) {
  ConvexBuilder b;
  // Fewer than four points cannot enclose a volume, so the result is empty and AppendTriangles
  // adds nothing.
  if (points.size() < 4) return b;
  std::vector<float> coords;
  coords.reserve(points.size() * 3);
  for (const Vector3& p : points) coords.insert(coords.end(), {p.x, p.y, p.z});
  btConvexHullComputer hull;
  // The zeros ask for no shrinking, so the hull keeps the points' true extent. A negative result
  // means there is no hull.
  if (hull.compute(coords.data(), 3 * sizeof(float), static_cast<int>(points.size()), 0, 0) < 0) return b;
  Vector3 centre;
  for (int i = 0; i < hull.vertices.size(); ++i) {
    const btVector3& v = hull.vertices[i];
    b.Add({v.x(), v.y(), v.z()});
    centre += b.verts.back() / static_cast<float>(hull.vertices.size());
  }
  // Each face is cut into a fan from its first corner. For corners A, B, C, D the loop emits A B
  // C, then A C D, and stops when the walk returns to the first edge. The edges' vertex numbers
  // fit b.verts because the hull's vertices were added in order to an empty builder.
  for (int f = 0; f < hull.faces.size(); ++f) {
    const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
    const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace();
    for (const btConvexHullComputer::Edge* next = e->getNextEdgeOfFace(); next != first;
         e = next, next = next->getNextEdgeOfFace())
      b.Tri(first->getSourceVertex(), e->getSourceVertex(), next->getSourceVertex());
  }
  // Loose points may lie far from the origin, so the mean of the hull's corners is the inside
  // point here.
  b.FaceOutwards(centre);
  return b;
}

}  // namespace

Vector3 WorldShape::boxHalfExtents() const { return Bounded(Vector3::Scale(desc.halfExtents, Abs(scale)), kMaxExtent); }

// Signs are dropped first, so a mirrored scale counts by its size: radius 0.5 under scale (1, -3,
// 2) gives 1.5.
float WorldShape::sphereRadius() const {
  Vector3 a = Abs(scale);
  return Bounded(desc.radius * std::max({a.x, a.y, a.z}), kMaxExtent);
}

// Only the two scale factors across the axis count; stretching along it lengthens the capsule
// without thickening it.
float WorldShape::capsuleRadius() const {
  Vector3 a = Abs(scale);
  float cross = desc.direction == 0   ? std::max(a.y, a.z)
                : desc.direction == 2 ? std::max(a.x, a.y)
                                      : std::max(a.x, a.z);
  return Bounded(desc.radius * cross, kMaxExtent);
}

float WorldShape::capsuleHalfSegment() const {
  Vector3 a = Abs(scale);
  float along = desc.direction == 0 ? a.x : desc.direction == 2 ? a.z : a.y;
  // The height includes both caps, so the radius comes off each half. Height 2 and radius 0.5 with
  // a scale of 2 along the axis alone give 2 - 0.5 = 1.5. A capsule shorter than its caps ends at
  // 0 and becomes a sphere.
  return Bounded(std::max(0.0f, desc.height * along * 0.5f - capsuleRadius()), kMaxExtent);
}

WorldShape MakeWorldShape(const ShapeDesc& desc, const Vector3& position, const Quaternion& rotation,
                          const Vector3& lossyScale) {
  WorldShape s;
  s.desc = desc;
  // The scale is kept beside the unscaled description and applied when a size or vertex is asked
  // for, so the description must not be scaled beforehand.
  s.scale = lossyScale;
  s.position = Bounded(position, kMaxCoordinate);
  s.rotation = rotation;
  return s;
}

WorldShape MakeWorldShape(const Collider& c) {
  ShapeDesc d;
  c.GetShape(d);
  const Transform& t = c.transform();
  // The local centre goes through the whole transform, so an offset collider turns and scales
  // about its object's origin.
  return MakeWorldShape(d, t.TransformPoint(d.center), t.rotation(), t.lossyScale());
}

Bounds ShapeBounds(const WorldShape& s) {
  const auto& d = s.desc;
  auto extentsOf = [&](const Vector3& h) {
    // Half-extents of a rotated box: |R| h.
    Vector3 ax = s.rotation * Vector3::right, ay = s.rotation * Vector3::up, az = s.rotation * Vector3::forward;
    // A cube with half-extents 0.5 turned 45 degrees about Y reaches 0.5 * 0.707 + 0.5 * 0.707 =
    // 0.707 along X and Z, and still 0.5 along Y.
    return Abs(ax) * h.x + Abs(ay) * h.y + Abs(az) * h.z;
  };
  switch (d.kind) {
    case ShapeDesc::Kind::None: return Bounds(s.position, Vector3::zero);
    case ShapeDesc::Kind::Box: return Bounds(s.position, extentsOf(s.boxHalfExtents()) * 2.0f);
    case ShapeDesc::Kind::Sphere: return Bounds(s.position, Vector3::one * (2 * s.sphereRadius()));
    case ShapeDesc::Kind::Capsule: {
      Vector3 axis = s.rotation * AxisVector(d.direction);
      // A capsule is a sphere swept along a segment, so its reach is the segment's share on each
      // world axis plus the radius.
      Vector3 e = Abs(axis) * s.capsuleHalfSegment() + Vector3::one * s.capsuleRadius();
      return Bounds(s.position, e * 2.0f);
    }
    case ShapeDesc::Kind::Cylinder: {
      Vector3 h = s.boxHalfExtents();
      Vector3 axis = s.rotation * Vector3::up;
      // A disc whose normal has component a on a world axis reaches sqrt(1 - a * a) of its radius
      // along that axis. The clamp keeps rounding just above 1 from producing a NaN. An upright
      // cylinder gets h.x, h.y, h.x.
      auto across = [](float a) { return std::sqrt(std::max(0.0f, 1 - a * a)); };
      Vector3 e{std::fabs(axis.x) * h.y + across(axis.x) * h.x, std::fabs(axis.y) * h.y + across(axis.y) * h.x,
                std::fabs(axis.z) * h.y + across(axis.z) * h.x};
      return Bounds(s.position, e * 2.0f);
    }
    case ShapeDesc::Kind::ConvexHull:
    case ShapeDesc::Kind::TriangleMesh: {
      if (!d.vertices || d.vertices->empty()) return Bounds(s.position, Vector3::zero);
      // Starts from a real vertex, since starting at the position could stretch the box to a point
      // the mesh does not reach.
      Bounds b(s.ToWorld(s.Scaled((*d.vertices)[0])), Vector3::zero);
      for (const Vector3& v : *d.vertices) b.Encapsulate(s.ToWorld(s.Scaled(v)));
      return b;
    }
  }
  return Bounds(s.position, Vector3::zero);
}

void AppendTriangles(const WorldShape& s, std::vector<Vector3>& verts, std::vector<int>& tris) {
  const auto& d = s.desc;
  if (d.kind == ShapeDesc::Kind::ConvexHull || d.kind == ShapeDesc::Kind::TriangleMesh) {
    if (!d.vertices) return;
    // Authored triangles win over a computed hull. A triangle mesh without them adds nothing, as
    // loose points do not define its surface.
    if (d.triangles && !d.triangles->empty()) {
      AppendMesh(s, *d.vertices, *d.triangles, verts, tris);
    } else if (d.kind == ShapeDesc::Kind::ConvexHull) {
      // The hull is computed on unscaled points; AppendMesh then applies scale, pose and mirroring
      // as it does for authored triangles.
      ConvexBuilder b = HullOf(*d.vertices);
      AppendMesh(s, b.verts, b.tris, verts, tris);
    }
    return;
  }
  if (d.kind == ShapeDesc::Kind::None) return;
  // The sizes inside LocalConvex already include the scale, so only the pose is applied below.
  // Calling Scaled as well would count it twice.
  ConvexBuilder b = LocalConvex(s);
  const int base = static_cast<int>(verts.size());
  for (const Vector3& v : b.verts) verts.push_back(s.ToWorld(v));
  for (int i : b.tris) tris.push_back(base + i);
}

void AppendDebugLines(const WorldShape& s, std::vector<std::pair<Vector3, Vector3>>& out) {
  const auto& d = s.desc;
  auto circle = [&](const Vector3& c, const Vector3& u, const Vector3& v, float r) {
    for (int i = 0; i < kSegments; ++i) {
      float a0 = 2 * Mathf::PI * i / kSegments, a1 = 2 * Mathf::PI * (i + 1) / kSegments;
      out.emplace_back(s.ToWorld(c + (u * std::cos(a0) + v * std::sin(a0)) * r),
                       s.ToWorld(c + (u * std::cos(a1) + v * std::sin(a1)) * r));
    }
  };
  switch (d.kind) {
    case ShapeDesc::Kind::None: return;
    case ShapeDesc::Kind::Box: {
      Vector3 h = s.boxHalfExtents();
      auto corner = [&](int i) { return s.ToWorld({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z}); };
      // Each corner is joined to those that differ by one bit it has clear, so each of the 12
      // edges is drawn once, from its lower index.
      for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
          if (!(i & bit)) out.emplace_back(corner(i), corner(i | bit));
      return;
    }
    case ShapeDesc::Kind::Sphere: {
      float r = s.sphereRadius();
      circle(Vector3::zero, Vector3::right, Vector3::up, r);
      circle(Vector3::zero, Vector3::right, Vector3::forward, r);
      circle(Vector3::zero, Vector3::up, Vector3::forward, r);
      return;
    }
    case ShapeDesc::Kind::Capsule:
    case ShapeDesc::Kind::Cylinder: {
      bool capsule = d.kind == ShapeDesc::Kind::Capsule;
      int dir = capsule ? d.direction : 1;
      Vector3 axis = AxisVector(dir), u, v;
      CrossAxes(dir, u, v);
      float r = capsule ? s.capsuleRadius() : s.boxHalfExtents().x;
      float half = capsule ? s.capsuleHalfSegment() : s.boxHalfExtents().y;
      for (float side : {half, -half}) circle(axis * side, u, v, r);
      for (const Vector3& w : {u, -u, v, -v})
        out.emplace_back(s.ToWorld(axis * half + w * r), s.ToWorld(axis * -half + w * r));
      // Each end gets two half circles in planes through the axis, running from w over the pole to
      // -w; side turns the arc towards its own end.
      if (capsule)
        for (const Vector3& w : {u, v})
          for (float side : {1.0f, -1.0f})
            for (int i = 0; i < kSegments / 2; ++i) {
              float a0 = Mathf::PI * i / (kSegments / 2), a1 = Mathf::PI * (i + 1) / (kSegments / 2);
              Vector3 c = axis * (side * half);
              out.emplace_back(s.ToWorld(c + (w * std::cos(a0) + axis * (side * std::sin(a0))) * r),
                               s.ToWorld(c + (w * std::cos(a1) + axis * (side * std::sin(a1))) * r));
            }
      return;
    }
    case ShapeDesc::Kind::ConvexHull:
    case ShapeDesc::Kind::TriangleMesh: {
      // Fresh arrays make the returned indices start at 0. An edge shared by two triangles is
      // drawn twice.
      std::vector<Vector3> verts;
      std::vector<int> tris;
      AppendTriangles(s, verts, tris);
      for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
        for (int k = 0; k < 3; ++k) out.emplace_back(verts[tris[i + k]], verts[tris[i + (k + 1) % 3]]);
      return;
    }
  }
}

// Corners 0 to 3 are the floor and 4 and 5 the top of the back wall, so the slope rises towards
// +z. RampTriangles refers to this order by number.
const std::vector<Vector3>& RampVertices() {
  static const std::vector<Vector3> v = {
      {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f},
      {0.5f, -0.5f, 0.5f},   {-0.5f, 0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},
  };
  return v;
}

const std::vector<int>& RampTriangles() {
  static const std::vector<int> t = [] {
    ConvexBuilder b;
    b.verts = RampVertices();
    b.Quad(0, 1, 3, 2);  // floor
    b.Quad(2, 3, 5, 4);  // back wall
    b.Quad(0, 1, 5, 4);  // slope
    b.Tri(0, 2, 4);      // sides
    b.Tri(1, 3, 5);
    // The origin would not do as the inside point: it lies on the slope, where y equals z, so the
    // facing test would give zero and leave the slope's triangles unturned. The mean of the six
    // corners, (0, -1/6, 1/6), is truly inside.
    Vector3 centre;
    for (const Vector3& p : b.verts) centre += p / 6.0f;
    b.FaceOutwards(centre);
    return b.tris;
  }();
  return t;
}

}  // namespace engine::detail
