/*
 * Builds the built-in meshes as vertex, normal, UV and index arrays, and keeps the identity by
 * which render backends know a mesh. Small helpers append faces or sweep a profile round y.
 * Primitive() picks a maker by type, names the result, computes its bounds and caches it as a
 * shared const mesh, so a shape is built on its first request. The id says which mesh it is, the
 * version which state of it. RecalculateBounds() and RecalculateNormals() leave the version alone,
 * so code that edits a mesh still has to call MarkChanged().
 */
#include "engine/render/Mesh.h"

#include <array>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/render/RenderBackend.h"

namespace engine {

namespace {
// Counting starts at 1, so 0 is never a mesh's id.
std::uint64_t NextMeshId() {
  static std::uint64_t next = 1;
  return next++;
}

// The corners go round the edge of the face, which is split along a-c. Indices are offset by the
// vertices already present: a second quad has base 4 and adds 4, 5, 6, 4, 6, 7. Quads share no
// vertices, so each face keeps its own flat normal.
void AddQuad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {a, b, c, d});
  m.normals.insert(m.normals.end(), {n, n, n, n});
  m.uv.insert(m.uv.end(), {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)});
  m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void AddTriangle(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 n) {
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {a, b, c});
  m.normals.insert(m.normals.end(), {n, n, n});
  m.uv.insert(m.uv.end(), {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1)});
  m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2});
}

Mesh MakeBox() {
  Mesh m;
  const float h = 0.5f;
  AddQuad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, Vector3::forward);
  AddQuad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, Vector3::back);
  AddQuad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, Vector3::right);
  AddQuad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, Vector3::left);
  AddQuad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, Vector3::up);
  AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, Vector3::down);
  return m;
}

// A surface of revolution about y: `profile` gives (radius, y) pairs from bottom to top.
Mesh MakeLathe(const std::vector<Vector2>& profile, int segments) {
  Mesh m;
  const int rings = static_cast<int>(profile.size());
  for (int r = 0; r < rings; ++r) {
    // There is one more column than segments: the last lies on the first but has u = 1 instead of
    // 0, so a texture does not run backwards across the closing strip.
    for (int s = 0; s <= segments; ++s) {
      float a = static_cast<float>(s) / segments * 2.0f * Mathf::PI;
      float cx = std::sin(a), cz = std::cos(a);
      Vector3 p(profile[r].x * cx, profile[r].y, profile[r].x * cz);
      m.vertices.push_back(p);
      // Dividing by rings - 1 makes v reach 1 at the top, and means a profile needs at least two
      // points.
      m.uv.push_back(Vector2(static_cast<float>(s) / segments, static_cast<float>(r) / (rings - 1)));
    }
  }
  for (int r = 0; r + 1 < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // The same column one ring up is segments + 1 vertices further on. With 24 segments, r = 1
      // and s = 2 give i0 = 27 and j0 = 52.
      auto i0 = static_cast<std::uint32_t>(r * (segments + 1) + s);
      auto i1 = i0 + 1;
      auto j0 = static_cast<std::uint32_t>(i0 + segments + 1);
      auto j1 = j0 + 1;
      m.triangles.insert(m.triangles.end(), {i0, i1, j0, i1, j1, j0});
    }
  m.RecalculateNormals();
  return m;
}

Mesh MakeSphere() {
  std::vector<Vector2> profile;
  const int rings = 16;
  for (int i = 0; i <= rings; ++i) {
    float t = -Mathf::PI / 2 + Mathf::PI * i / rings;
    profile.push_back(Vector2(0.5f * std::cos(t), 0.5f * std::sin(t)));
  }
  Mesh m = MakeLathe(profile, 24);
  // On a sphere centred at the origin the normal is the direction of the position, which is
  // smoother than averaged faces and hides the seam.
  for (std::size_t i = 0; i < m.vertices.size(); ++i) m.normals[i] = m.vertices[i].normalized();
  return m;
}

Mesh MakeCapsule() {
  std::vector<Vector2> profile;
  const int cap = 8;
  for (int i = 0; i <= cap; ++i) {
    float t = -Mathf::PI / 2 + (Mathf::PI / 2) * i / cap;
    profile.push_back(Vector2(0.5f * std::cos(t), -0.5f + 0.5f * std::sin(t)));
  }
  // Both halves include t = 0, giving rings of radius 0.5 at y = -0.5 and y = 0.5; the strip
  // between them is the straight wall. The poles land at y = -1 and y = 1.
  for (int i = 0; i <= cap; ++i) {
    float t = (Mathf::PI / 2) * i / cap;
    profile.push_back(Vector2(0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t)));
  }
  return MakeLathe(profile, 24);
}

Mesh MakeCylinder() {
  const int segments = 24;
  Mesh m = MakeLathe({Vector2(0.5f, -1.0f), Vector2(0.5f, 1.0f)}, segments);
  // This has to run before the caps are added, because it covers every vertex present and would
  // overwrite their vertical normals.
  for (std::size_t i = 0; i < m.vertices.size(); ++i)
    m.normals[i] = Vector3(m.vertices[i].x, 0, m.vertices[i].z).normalized();
  // The caps get rim vertices of their own: the wall's vertices at the same places carry sideways
  // normals, and sharing them would shade the sharp edge as round.
  for (int cap = 0; cap < 2; ++cap) {
    float y = cap == 0 ? -1.0f : 1.0f;
    Vector3 n = cap == 0 ? Vector3::down : Vector3::up;
    auto center = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back(Vector3(0, y, 0));
    m.normals.push_back(n);
    m.uv.push_back(Vector2(0.5f, 0.5f));
    for (int s = 0; s <= segments; ++s) {
      float a = static_cast<float>(s) / segments * 2.0f * Mathf::PI;
      m.vertices.push_back(Vector3(0.5f * std::sin(a), y, 0.5f * std::cos(a)));
      m.normals.push_back(n);
      m.uv.push_back(Vector2(0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)));
    }
    for (int s = 0; s < segments; ++s) {
      // The rim starts right after the centre. Its last vertex repeats the first, so s = 23 can
      // use center + 25 without wrapping.
      auto a = center + 1 + s, b = center + 2 + s;
      if (cap == 0) m.triangles.insert(m.triangles.end(), {center, a, b});
      else m.triangles.insert(m.triangles.end(), {center, b, a});
    }
  }
  return m;
}

Mesh MakePlane() {
  Mesh m;
  AddQuad(m, {-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, Vector3::up);
  return m;
}

Mesh MakeQuad() {
  Mesh m;
  AddQuad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, Vector3::back);
  return m;
}

Mesh MakeRamp() {
  Mesh m;
  const float h = 0.5f;
  // The slope rises as much in y as it runs in z, so its normal is about (0, 0.707, -0.707).
  Vector3 slope = Vector3(0, 1, -1).normalized();
  AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}, slope);
  AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, Vector3::down);
  AddQuad(m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, Vector3::forward);
  AddTriangle(m, {h, -h, -h}, {h, -h, h}, {h, h, h}, Vector3::right);
  AddTriangle(m, {-h, -h, h}, {-h, -h, -h}, {-h, h, h}, Vector3::left);
  return m;
}

struct PrimitiveEntry {
  PrimitiveType type;
  const char* name;
};
// Box has two names. PrimitiveName() returns the first match, so "box" has to stay ahead of
// "cube".
constexpr std::array<PrimitiveEntry, 8> kPrimitiveNames{{{PrimitiveType::Box, "box"},
                                                         {PrimitiveType::Box, "cube"},
                                                         {PrimitiveType::Sphere, "sphere"},
                                                         {PrimitiveType::Capsule, "capsule"},
                                                         {PrimitiveType::Cylinder, "cylinder"},
                                                         {PrimitiveType::Plane, "plane"},
                                                         {PrimitiveType::Quad, "quad"},
                                                         {PrimitiveType::Ramp, "ramp"}}};
}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}
Mesh::~Mesh() { RenderBackend::ForgetResource(id_); }
// A copy takes a fresh id and starts at version 1, so destroying either mesh reports only its own
// id to the backend.
Mesh::Mesh(const Mesh& o)
    : name(o.name), vertices(o.vertices), normals(o.normals), uv(o.uv), colors(o.colors), triangles(o.triangles),
      id_(NextMeshId()), bounds_(o.bounds_) {}
// Assignment keeps the id and raises the version: the same mesh with new contents.
Mesh& Mesh::operator=(const Mesh& o) {
  if (this == &o) return *this;
  name = o.name;
  vertices = o.vertices;
  normals = o.normals;
  uv = o.uv;
  colors = o.colors;
  triangles = o.triangles;
  bounds_ = o.bounds_;
  ++version_;
  return *this;
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the bounds of a mesh that
  // lies away from it.
  Vector3 mn = vertices[0], mx = vertices[0];
  for (const Vector3& v : vertices) {
    mn = Vector3::Min(mn, v);
    mx = Vector3::Max(mx, v);
  }
  bounds_.SetMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3::zero);
  // Writing i + 2 < size() skips an incomplete last triangle and avoids size() - 2, which would
  // wrap to a huge number for an empty list.
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    std::uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // The cross product is as long as twice the triangle's area, so larger faces weigh more in the
    // sum: a right triangle with legs of 2 adds length 4, one with legs of 1 adds 1.
    Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vector3& n : normals) n = n.normalized();
}

void Mesh::Clear() {
  vertices.clear();
  normals.clear();
  uv.clear();
  colors.clear();
  triangles.clear();
  bounds_ = Bounds();
  ++version_;
}

// The match is exact and case-sensitive; out is left untouched when it fails.
bool Mesh::ParsePrimitive(std::string_view name, PrimitiveType& out) {
  for (const auto& e : kPrimitiveNames)
    if (name == e.name) {
      out = e.type;
      return true;
    }
  return false;
}

const char* Mesh::PrimitiveName(PrimitiveType type) {
  for (const auto& e : kPrimitiveNames)
    if (e.type == type) return e.name;
  return "box";
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
  // Slots are indexed by the enum's value, so a new type needs a larger array, a case below and an
  // entry in the name table.
  static std::array<std::shared_ptr<const Mesh>, 7> cache;
  auto& slot = cache[static_cast<std::size_t>(type)];
  if (!slot) {
    Mesh m;
    switch (type) {
      case PrimitiveType::Box: m = MakeBox(); break;
      case PrimitiveType::Sphere: m = MakeSphere(); break;
      case PrimitiveType::Capsule: m = MakeCapsule(); break;
      case PrimitiveType::Cylinder: m = MakeCylinder(); break;
      case PrimitiveType::Plane: m = MakePlane(); break;
      case PrimitiveType::Quad: m = MakeQuad(); break;
      case PrimitiveType::Ramp: m = MakeRamp(); break;
    }
    m.name = PrimitiveName(type);
    m.RecalculateBounds();
    // Mesh declares no move constructor, so this copies m and the cached mesh gets its own id.
    // Name and bounds have to be set before this point, as the cached mesh is const.
    slot = std::make_shared<const Mesh>(std::move(m));
  }
  return slot;
}

std::shared_ptr<const Mesh> Mesh::Primitive(std::string_view name) {
  PrimitiveType t;
  if (!ParsePrimitive(name, t)) return nullptr;
  return Primitive(t);
}

}  // namespace engine
