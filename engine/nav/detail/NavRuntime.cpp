// The one installed navigation mesh (a scene has one) and the searches every query shares.
#include "engine/nav/detail/NavRuntime.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/nav/NavAreas.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/OffMeshLink.h"

namespace engine::nav_detail {

namespace {
// Keeps the polygon closest to the centre by straight-line distance; ties keep the first seen.
class NearestQuery : public dtPolyQuery {
 public:
  NearestQuery(const dtNavMeshQuery& q, const float* c) : q_(q) { dtVcopy(center_, c); }
  // queryPolygons hands over candidates in batches, so the best so far lives in members and
  // carries across calls. A NearestQuery therefore serves one search only.
  void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      float pt[3];
      bool over = false;
      if (dtStatusFailed(q_.closestPointOnPoly(refs[i], center_, pt, &over))) continue;
      const float d = dtVdistSqr(center_, pt);
      if (d < bestDistSqr) {
        bestDistSqr = d;
        best = refs[i];
        dtVcopy(bestPoint, pt);
      }
    }
  }
  dtPolyRef best = 0;
  float bestDistSqr = std::numeric_limits<float>::max();
  float bestPoint[3] = {0, 0, 0};

 private:
  const dtNavMeshQuery& q_;
  float center_[3];
};
}  // namespace

NavRuntime& NavRuntime::Get() {
  // Never destroyed: components that outlive static destruction still unregister safely.
  static NavRuntime* r = new NavRuntime;
  return *r;
}

// A polygon passes when its flags share a bit with the mask, so one with flags 0 passes no filter;
// RefreshLink relies on that to shut a link. Only the low 16 bits count: a mask of -1 becomes
// 0xffff.
dtQueryFilter MakeFilter(int areaMask) {
  dtQueryFilter f;
  f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  f.setExcludeFlags(0);
  return f;
}

// The query goes first because it points into the mesh. Raising `version_` is what tells agents
// that the polygon references they hold are stale.
void NavRuntime::Clear() {
  query_.reset();
  mesh_.reset();
  links_.clear();
  tileCount_ = polyCount_ = 0;
  boundsMin_ = boundsMax_ = Vector3::zero;
  ++version_;
  ++stamp_;
}

// Removes the old mesh before anything can fail, so a false return leaves nothing installed, and
// empty data is a successful removal. Agents are not told from here; that is NotifyAgents.
bool NavRuntime::Install(const NavMeshData& data, std::string& error) {
  Clear();
  if (data.empty()) return true;
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
  if (!mesh || !query) {
    error = "out of memory for the navigation mesh";
    return false;
  }
  dtNavMeshParams params;
  std::memset(&params, 0, sizeof params);
  params.orig[0] = data.origin.x;
  params.orig[1] = data.origin.y;
  params.orig[2] = data.origin.z;
  params.tileWidth = data.tileWidth;
  params.tileHeight = data.tileHeight;
  params.maxTiles = data.maxTiles;
  params.maxPolys = data.maxPolysPerTile;
  if (dtStatusFailed(mesh->init(&params))) {
    error = "navigation mesh parameters rejected";
    return false;
  }
  int polys = 0;
  for (auto& tile : data.tiles) {
    // Detour writes its links into the tile data, so it gets a copy it owns.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
    if (!copy) {
      error = "out of memory for the navigation mesh";
      return false;
    }
    std::memcpy(copy, tile.data(), tile.size());
    // With DT_TILE_FREE_DATA the mesh owns the copy once addTile succeeds. On failure ownership
    // stays here, hence the dtFree below.
    if (dtStatusFailed(mesh->addTile(copy, static_cast<int>(tile.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(copy);
      error = "navigation tile rejected";
      return false;
    }
  }
  if (dtStatusFailed(query->init(mesh.get(), kMaxQueryNodes))) {
    error = "navigation query could not start";
    return false;
  }
  const dtNavMesh* m = mesh.get();
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* t = m->getTile(i);
    if (!t || !t->header) continue;
    ++tileCount_;
    // Each off-mesh connection has a polygon of its own in the tile; these are subtracted so that
    // the count covers walkable surface only.
    polys += t->header->polyCount - t->header->offMeshConCount;
    const dtPolyRef base = m->getPolyRefBase(t);
    for (int k = 0; k < t->header->offMeshConCount; ++k) {
      const dtOffMeshConnection& con = t->offMeshCons[k];
      // User ids index `links_` directly. Ids that no tile carries leave slots with poly 0, which
      // RefreshLink skips.
      if (con.userId >= links_.size()) links_.resize(con.userId + 1);
      LinkState& ls = links_[con.userId];
      ls.poly = base | static_cast<dtPolyRef>(con.poly);
      // The baked flags are kept because switching a link off overwrites them in the mesh with 0,
      // and switching it on again needs the original value.
      ls.flags = t->polys[con.poly].flags;
    }
  }
  polyCount_ = polys;
  boundsMin_ = data.boundsMin;
  boundsMax_ = data.boundsMax;
  mesh_ = std::move(mesh);
  query_ = std::move(query);
  ++stamp_;
  return true;
}

bool NavRuntime::FindNearest(const Vector3& p, float maxDistance, const dtQueryFilter& filter, dtPolyRef& ref,
                             Vector3& point) const {
  // Written as a negation so that a NaN distance fails too. An infinite one is fine, since `cover`
  // bounds the search.
  if (!query_ || !(maxDistance >= 0) || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  // A box reaching every corner of the mesh bounds from p holds the whole mesh.
  float cover = 0;
  for (int k = 0; k < 3; ++k)
    cover = std::max({cover, std::fabs(p[k] - boundsMin_[k]), std::fabs(p[k] - boundsMax_[k])});
  cover += 0.01f;
  const float limit = std::min(maxDistance, cover);
  const float c[3] = {p.x, p.y, p.z};
  // The half-size grows fourfold up to the limit: with a limit of 10 it runs 1, 4, 10. A hit 5
  // away found in a corner of the size 4 box is not accepted (25 > 16), as something nearer may
  // lie just outside a face, so the size 10 box decides.
  for (float e = std::min(limit, 1.0f);; e = std::min(limit, e * 4.0f)) {
    // The box is clipped to the mesh bounds: Detour walks every tile cell the box spans.
    float lo[3], hi[3], mid[3], ext[3];
    bool empty = false;
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::max(c[k] - e, boundsMin_[k] - 0.01f);
      hi[k] = std::min(c[k] + e, boundsMax_[k] + 0.01f);
      // The box misses the mesh bounds on this axis. With p 3 above the top, size 1 is empty and
      // skipped, while size 4 reaches the mesh.
      empty = empty || lo[k] > hi[k];
      mid[k] = (lo[k] + hi[k]) * 0.5f;
      ext[k] = (hi[k] - lo[k]) * 0.5f;
    }
    NearestQuery q(*query_, c);
    if (!empty) query_->queryPolygons(mid, ext, &filter, &q);
    // Anything outside the box lies farther than e, so a hit within e is the nearest.
    if (q.best && (q.bestDistSqr <= e * e || e >= limit)) {
      // The last box also accepts hits in its corners, beyond the radius: with maxDistance 2, a
      // point offset by 1.9 on two axes is about 2.69 away and is refused here.
      if (q.bestDistSqr > maxDistance * maxDistance) return false;
      ref = q.best;
      point = ToVec(q.bestPoint);
      return true;
    }
    if (e >= limit) return false;
  }
}

bool NavRuntime::Snap(const Vector3& p, const dtQueryFilter& filter, dtPolyRef& ref, Vector3& point) const {
  if (!query_) return false;
  const float c[3] = {p.x, p.y, p.z};
  float pt[3];
  dtPolyRef r = 0;
  // Detour reports success with a zero reference when the box holds no matching polygon, so both
  // are checked. The outputs stay untouched on failure.
  if (dtStatusFailed(query_->findNearestPoly(c, kSnapHalfExtents, &filter, &r, pt)) || !r) return false;
  ref = r;
  point = ToVec(pt);
  return true;
}

int NavRuntime::PolyFlags(dtPolyRef ref) const {
  unsigned short f = 0;
  if (!mesh_ || dtStatusFailed(mesh_->getPolyFlags(ref, &f))) return 0;
  return f;
}

// Falls back in steps: the surface height when p lies over the polygon, else the height of the
// polygon's closest point, else p's own height, for instance when the reference is stale.
float NavRuntime::HeightAt(dtPolyRef ref, const Vector3& p) const {
  const float c[3] = {p.x, p.y, p.z};
  float h = p.y;
  if (query_ && dtStatusSucceed(query_->getPolyHeight(ref, c, &h))) return h;
  float pt[3];
  if (query_ && dtStatusSucceed(query_->closestPointOnPoly(ref, c, pt, nullptr))) return pt[1];
  return p.y;
}

// Must follow Install, which empties `links_`. Slot i has to be the component baked with user id
// i. The refresh at the end is needed because links come out of the bake with their active flags,
// so one that is disabled would otherwise stay open.
void NavRuntime::SetLinkComponents(std::vector<Ref<OffMeshLink>> components) {
  if (components.size() > links_.size()) links_.resize(components.size());
  for (std::size_t i = 0; i < components.size(); ++i) links_[i].component = components[i];
  for (auto& l : links_)
    if (OffMeshLink* c = l.component.get()) RefreshLink(*c);
}

// Without a mesh this does nothing; the component keeps its state and SetLinkComponents applies it
// later. The stamp rises only when a baked link matches.
void NavRuntime::RefreshLink(const OffMeshLink& link) {
  if (!mesh_) return;
  for (auto& l : links_)
    if (l.poly && l.component.get() == &link) {
      mesh_->setPolyFlags(l.poly, link.IsUsable() ? l.flags : 0);
      ++stamp_;
    }
}

void NavRuntime::NotifyAgents() {
  auto copy = agents;  // an agent may leave the list while it re-places
  // Membership is checked by pointer value before the call, so an agent that left the list during
  // the loop is never dereferenced. Agents added meanwhile are not told.
  for (NavMeshAgent* a : copy)
    if (std::find(agents.begin(), agents.end(), a) != agents.end()) a->NavMeshChanged();
}

// The pointer refers into `links_`, so it must not be kept across Install, Clear or
// SetLinkComponents, which may empty or reallocate the vector.
const LinkState* NavRuntime::LinkByPoly(dtPolyRef poly) const {
  for (auto& l : links_)
    if (l.poly == poly) return &l;
  return nullptr;
}

}  // namespace engine::nav_detail
