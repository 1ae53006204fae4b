// Collecting build input and hashing it for the mesh cache.
#include "engine/nav/NavMeshSource.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "engine/crypto/Hash.h"
#include "engine/nav/detail/ByteWriter.h"

namespace engine {

namespace {
// Bumped whenever the builder changes what it makes of the same input.
constexpr std::uint32_t kBuilderVersion = 1;

}  // namespace

// All vertices are appended, even those whose triangles are dropped, which keeps a single offset
// valid for the whole batch. With 100 vertices already stored, indices 0, 1, 2 become 100, 101,
// 102. One or two indices left over at the end are ignored.
void NavMeshSource::AddTriangles(const std::vector<Vector3>& verts, const std::vector<int>& tris, int area) {
  // Must be taken before the insert, while the size is still the index of the first new vertex.
  const int base = static_cast<int>(vertices.size());
  const int n = static_cast<int>(verts.size());
  vertices.insert(vertices.end(), verts.begin(), verts.end());
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    int a = tris[i], b = tris[i + 1], c = tris[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    triangles.push_back(base + a);
    triangles.push_back(base + b);
    triangles.push_back(base + c);
    triangleAreas.push_back(area);
  }
}

// Turns each triangle into a plane and keeps one per distinct face, so a box of 12 triangles ends
// up with 6 planes. The winding decides which way a normal faces; convexity is not checked.
void NavMeshSource::AddSolid(const std::vector<Vector3>& verts, const std::vector<int>& tris) {
  NavMeshSolid solid;
  bool first = true;
  const int n = static_cast<int>(verts.size());
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    int a = tris[i], b = tris[i + 1], c = tris[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    const Vector3 &pa = verts[static_cast<std::size_t>(a)], &pb = verts[static_cast<std::size_t>(b)],
                  &pc = verts[static_cast<std::size_t>(c)];
    for (const Vector3* p : {&pa, &pb, &pc}) {
      // The first corner seeds both bounds; otherwise the default vector would be merged in and
      // could stretch them.
      solid.min = first ? *p : Vector3::Min(solid.min, *p);
      solid.max = first ? *p : Vector3::Max(solid.max, *p);
      first = false;
    }
    const Vector3 nrm = Vector3::Cross(pb - pa, pc - pa).normalized();
    // A triangle without area has no normal and gives no plane, though its corners already count
    // in the bounds.
    if (nrm == Vector3::zero) continue;
    // Distance along the normal: a top face at y = 2 with normal (0, 1, 0) gives d = 2, and points
    // below it satisfy dot < d.
    const float d = Vector3::Dot(nrm, pa);
    bool known = false;
    for (auto& q : solid.planes)
      known = known || (q.x * nrm.x + q.y * nrm.y + q.z * nrm.z > 0.9999f && std::fabs(q.w - d) < 1e-4f);
    if (!known) solid.planes.emplace_back(nrm.x, nrm.y, nrm.z, d);
  }
  // Fewer than four planes cannot enclose a volume, so a flat or open shape adds nothing.
  if (solid.planes.size() >= 4) solids.push_back(std::move(solid));
}

void NavMeshSource::Clear() {
  solids.clear();
  vertices.clear();
  triangles.clear();
  triangleAreas.clear();
  links.clear();
}

// Triangles, links and solids are hashed in stored order, so the same geometry added in another
// order gets another key. Each list is preceded by its count, which keeps entries of one from
// being read as part of the next.
std::string NavMeshSource::ContentHash(const NavMeshBuildSettings& s) const {
  nav_detail::ByteWriter w;
  w.Put(kBuilderVersion);
  for (float f : {s.agentRadius, s.agentHeight, s.agentClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
                  s.minRegionSize, s.mergeRegionSize, s.maxEdgeLength, s.maxSimplificationError, s.detailSampleDistance,
                  s.detailSampleMaxError, s.linkRadius})
    w.Put(f);
  w.Put(s.tileSize);
  // Triangles are hashed by their corners, so unused or shared vertices change nothing.
  w.Put(static_cast<std::uint64_t>(triangleAreas.size()));
  for (std::size_t t = 0; t < triangleAreas.size(); ++t) {
    // Relies on triangles holding three valid indices per area entry: t = 2 reads entries 6 to 8.
    for (int k = 0; k < 3; ++k) w.Put(vertices[static_cast<std::size_t>(triangles[t * 3 + k])]);
    w.Put(triangleAreas[t]);
  }
  w.Put(static_cast<std::uint64_t>(links.size()));
  for (auto& l : links) {
    w.Put(l.start);
    w.Put(l.end);
    w.Put(static_cast<std::uint8_t>(l.biDirectional));
    w.Put(l.area);
    w.Put(l.userId);
  }
  w.Put(static_cast<std::uint64_t>(solids.size()));
  for (auto& sd : solids) {
    w.Put(static_cast<std::uint64_t>(sd.planes.size()));
    for (auto& q : sd.planes) {
      w.Put(q.x);
      w.Put(q.y);
      w.Put(q.z);
      w.Put(q.w);
    }
    w.Put(sd.min);
    w.Put(sd.max);
  }
  return crypto::Sha256Hex(std::span<const std::uint8_t>(w.bytes));
}

}  // namespace engine
