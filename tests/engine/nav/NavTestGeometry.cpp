/*
 * Adds boxes and ramps to a navmesh source in two forms, as triangles tagged by area and as a
 * closed solid. Each shape notes how many indices the source holds, adds its six faces through
 * AddQuad, then passes the indices added since to AddSolid. The faces must therefore come first,
 * and a source may already hold other pieces.
 */
#include "NavTestGeometry.h"

#include <vector>

using engine::NavMeshSource;
using engine::Vector3;

namespace navtest {

namespace {
// One quad, wound so that its face points along `normal`.
void AddQuad(NavMeshSource& src, Vector3 a, Vector3 b, Vector3 c, Vector3 d, const Vector3& normal, int area) {
  // Swapping b and d turns the winding round but keeps the a-c diagonal. The corners must follow
  // the quad's outline.
  if (Vector3::Dot(Vector3::Cross(b - a, c - a), normal) < 0) std::swap(b, d);
  src.AddTriangles({a, b, c, d}, {0, 1, 2, 0, 2, 3}, area);
}
}  // namespace

void AddBox(NavMeshSource& src, const Vector3& mn, const Vector3& mx, int topArea) {
  const int block = NavMeshSource::kBlocking;
  const std::size_t firstTri = src.triangles.size();
  Vector3 p[8];
  // Bits 0, 1 and 2 of the index choose the maximum in x, y and z: p[6] is min x, max y, max z.
  for (int i = 0; i < 8; ++i) p[i] = Vector3(i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z);
  AddQuad(src, p[2], p[3], p[7], p[6], Vector3::up, topArea);
  AddQuad(src, p[0], p[1], p[5], p[4], Vector3::down, block);
  AddQuad(src, p[0], p[2], p[6], p[4], Vector3::left, block);
  AddQuad(src, p[1], p[3], p[7], p[5], Vector3::right, block);
  AddQuad(src, p[0], p[1], p[3], p[2], Vector3::back, block);
  AddQuad(src, p[4], p[5], p[7], p[6], Vector3::forward, block);
  std::vector<int> tris(src.triangles.begin() + static_cast<std::ptrdiff_t>(firstTri), src.triangles.end());
  src.AddSolid(src.vertices, tris);
}

void AddRamp(NavMeshSource& src, float x0, float x1, float z0, float z1, float low, float high, int area) {
  const std::size_t firstTri = src.triangles.size();
  const Vector3 a(x0, low, z0), b(x1, low, z0), c(x1, high, z1), d(x0, high, z1);
  AddQuad(src, a, b, c, d, Vector3::up, area);
  // The underside is flat, 1 below the low end, so the wedge has thickness even there.
  const Vector3 e(x0, low - 1, z0), f(x1, low - 1, z0), g(x1, low - 1, z1), h(x0, low - 1, z1);
  AddQuad(src, e, f, g, h, Vector3::down, NavMeshSource::kBlocking);
  AddQuad(src, h, g, c, d, Vector3::forward, NavMeshSource::kBlocking);
  AddQuad(src, e, f, b, a, Vector3::back, NavMeshSource::kBlocking);
  AddQuad(src, e, h, d, a, Vector3::left, NavMeshSource::kBlocking);
  AddQuad(src, f, g, c, b, Vector3::right, NavMeshSource::kBlocking);
  std::vector<int> tris(src.triangles.begin() + static_cast<std::ptrdiff_t>(firstTri), src.triangles.end());
  src.AddSolid(src.vertices, tris);
}

}  // namespace navtest
