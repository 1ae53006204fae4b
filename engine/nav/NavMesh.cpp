// Queries on the installed mesh: nearest point, surface ray, path; installing and removing it.
#include "engine/nav/NavMesh.h"

#include <DetourCommon.h>

#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/detail/NavRuntime.h"

namespace engine {

using nav_detail::NavRuntime;
using nav_detail::ToVec;

namespace {
// Bounds the corner buffer, which lives on the stack: 1024 corners of three floats take 12 KB.
constexpr int kMaxCorners = 1024;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
  hit = NavMeshHit{};
  const NavRuntime& rt = NavRuntime::Get();
  // Only the low sixteen bits of the mask stand for areas, so AllAreas (-1) passes and 0x10000
  // does not. An infinite distance is allowed, NaN is not.
  if (!rt.built() || (areaMask & 0xffff) == 0 || std::isnan(maxDistance)) return false;
  const dtQueryFilter filter = nav_detail::MakeFilter(areaMask);
  dtPolyRef ref = 0;
  Vector3 point;
  if (!rt.FindNearest(sourcePosition, maxDistance, filter, ref, point)) return false;
  hit.position = point;
  hit.distance = Vector3::Distance(point, sourcePosition);
  hit.mask = rt.PolyFlags(ref);
  hit.hit = true;
  return true;
}

bool NavMesh::Raycast(const Vector3& sourcePosition, const Vector3& targetPosition, NavMeshHit& hit, int areaMask) {
  hit = NavMeshHit{};
  // The answer is preset to blocked at the source, so the early returns below need only return
  // true; once snapped, the start point takes the source's place.
  hit.position = sourcePosition;
  hit.hit = true;
  NavRuntime& rt = NavRuntime::Get();
  if (!rt.built() || !Finite(targetPosition)) return true;
  const dtQueryFilter filter = nav_detail::MakeFilter(areaMask);
  dtPolyRef startRef = 0;
  Vector3 start;
  if (!rt.Snap(sourcePosition, filter, startRef, start)) return true;
  hit.position = start;
  hit.mask = rt.PolyFlags(startRef);

  dtPolyRef polys[nav_detail::kMaxPathPolys];
  dtRaycastHit rh;
  std::memset(&rh, 0, sizeof rh);
  rh.path = polys;
  rh.maxPath = nav_detail::kMaxPathPolys;
  const float s[3] = {start.x, start.y, start.z};
  const float e[3] = {targetPosition.x, targetPosition.y, targetPosition.z};
  if (dtStatusFailed(rt.query()->raycast(startRef, s, e, &filter, 0, &rh, 0))) return true;
  const dtPolyRef last = rh.pathCount > 0 ? polys[rh.pathCount - 1] : startRef;
  hit.mask = rt.PolyFlags(last);
  // Detour sets t to FLT_MAX when the ray reaches its end without meeting a wall. The ray ignores
  // height, so y is taken from the last polygon instead of the target.
  if (rh.t == FLT_MAX) {
    Vector3 end = targetPosition;
    end.y = rt.HeightAt(last, end);
    hit.position = end;
    hit.distance = Vector3::Distance(start, end);
    hit.hit = false;
    return false;
  }
  // t is the fraction of the way to the wall: from x = 0 toward x = 10 with t = 0.4, the hit is at
  // x = 4. The interpolated y may lie off the surface and is replaced.
  Vector3 p = start + (targetPosition - start) * rh.t;
  p.y = rt.HeightAt(last, p);
  hit.position = p;
  hit.normal = ToVec(rh.hitNormal);
  hit.distance = Vector3::Distance(start, p);
  return true;
}

// Both ends are snapped to the mesh, findPath gives the chain of polygons between them, and
// findStraightPath pulls it tight into corners. Clearing the path first means a failure leaves no
// old corners behind.
bool NavMesh::CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, int areaMask,
                            NavMeshPath& path) {
  path.ClearCorners();
  NavRuntime& rt = NavRuntime::Get();
  if (!rt.built()) return false;
  const dtQueryFilter filter = nav_detail::MakeFilter(areaMask);
  dtPolyRef startRef = 0, endRef = 0;
  Vector3 start, end;
  if (!rt.Snap(sourcePosition, filter, startRef, start) || !rt.Snap(targetPosition, filter, endRef, end)) return false;

  dtPolyRef polys[nav_detail::kMaxPathPolys];
  int n = 0;
  const float s[3] = {start.x, start.y, start.z};
  float e[3] = {end.x, end.y, end.z};
  const dtStatus st = rt.query()->findPath(startRef, endRef, s, e, &filter, polys, &n, nav_detail::kMaxPathPolys);
  if (dtStatusFailed(st) || n == 0) return false;
  // When the goal cannot be reached, Detour returns the way to the polygon it found nearest to it.
  // The path counts as complete only if it also ends in endRef.
  const bool partial = (st & DT_PARTIAL_RESULT) != 0 || polys[n - 1] != endRef;
  if (partial) {
    // The goal lies outside the last polygon of a partial path, so the end is moved to that
    // polygon's closest point before the corners are computed.
    float c[3];
    if (dtStatusSucceed(rt.query()->closestPointOnPoly(polys[n - 1], e, c, nullptr))) dtVcopy(e, c);
  }
  float corners[kMaxCorners * 3];
  int count = 0;
  if (dtStatusFailed(rt.query()->findStraightPath(s, e, polys, n, corners, nullptr, nullptr, &count, kMaxCorners, 0)) ||
      count == 0)
    return false;
  path.corners.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) path.corners.push_back(ToVec(&corners[i * 3]));
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

bool NavMesh::Load(const NavMeshData& data, std::string* error) {
  std::string err;
  const bool ok = NavRuntime::Get().Install(data, err);
  if (!ok && error) *error = err;
  // Agents are notified after the install, and also when it failed, so they follow whatever state
  // the runtime is in now.
  NavRuntime::Get().NotifyAgents();
  return ok;
}

bool NavMesh::Build(const NavMeshSource& source, const NavMeshBuildSettings& settings, std::string* error) {
  NavMeshData data;
  std::string err;
  if (!NavMeshBuilder::Build(source, settings, data, err)) {
    if (error) *error = err;
    // A failed build removes the installed mesh too, so queries do not go on answering from a mesh
    // unrelated to this source.
    Clear();
    return false;
  }
  return Load(data, error);
}

void NavMesh::Clear() {
  NavRuntime::Get().Clear();
  NavRuntime::Get().NotifyAgents();
}

std::uint64_t NavMesh::version() { return NavRuntime::Get().stamp(); }
bool NavMesh::isBuilt() { return NavRuntime::Get().built(); }
Vector3 NavMesh::boundsMin() { return NavRuntime::Get().boundsMin(); }
Vector3 NavMesh::boundsMax() { return NavRuntime::Get().boundsMax(); }
int NavMesh::tileCount() { return NavRuntime::Get().tileCount(); }
int NavMesh::polygonCount() { return NavRuntime::Get().polygonCount(); }

}  // namespace engine
