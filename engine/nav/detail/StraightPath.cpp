// The funnel walk of an agent's corner search over remembered portals. Every comparison and
// every float operation is the one Detour's string pulling makes, in the same order, so the
// corners come out bit for bit the same (tests compare the two on random walks).
#include "engine/nav/detail/StraightPath.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <cstring>

namespace engine::nav_detail {

namespace {
// dtVequal without its guarded function-local threshold: the same distance and the same bound,
// (1/16384)^2, which is exact in float.
bool Near(const float* a, const float* b) {
  constexpr float kThreshold = (1.0f / 16384.0f) * (1.0f / 16384.0f);
  return dtVdistSqr(a, b) < kThreshold;
}

// Appends a corner unless it lands on the last one, which then takes its flags and polygon.
dtStatus Append(const float* pos, unsigned char flag, dtPolyRef ref, float* verts, unsigned char* flags,
                dtPolyRef* refs, int* count, int maxCount) {
  if (*count > 0 && Near(&verts[(*count - 1) * 3], pos)) {
    flags[*count - 1] = flag;
    refs[*count - 1] = ref;
    return DT_IN_PROGRESS;
  }
  dtVcopy(&verts[*count * 3], pos);
  flags[*count] = flag;
  refs[*count] = ref;
  ++*count;
  if (*count >= maxCount) return DT_SUCCESS | DT_BUFFER_TOO_SMALL;
  if (flag == DT_STRAIGHTPATH_END) return DT_SUCCESS;
  return DT_IN_PROGRESS;
}
// closestPointOnPolyBoundary(ref, pos, out) of the query: a point inside the polygon is its own
// answer, found by the same crossing test the query makes, without the query's edge distances.
dtStatus ClampToPolygon(const dtNavMeshQuery& query, const dtNavMesh& mesh, dtPolyRef ref, const float* pos,
                        float* out) {
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (dtStatusFailed(mesh.getTileAndPolyByRef(ref, &tile, &poly))) return DT_FAILURE | DT_INVALID_PARAM;
  float verts[DT_VERTS_PER_POLYGON * 3];
  const int nv = poly->vertCount;
  for (int i = 0; i < nv; ++i) dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
  if (!dtPointInPolygon(pos, verts, nv)) return query.closestPointOnPolyBoundary(ref, pos, out);
  dtVcopy(out, pos);
  return DT_SUCCESS;
}
}  // namespace

void PortalTable::Clear() {
  slots_.clear();
  used_ = 0;
}

void PortalTable::Find(const dtNavMesh& mesh, dtPolyRef from, dtPolyRef to, Portal& p) {
  p.ok = false;
  const dtMeshTile* fromTile = nullptr;
  const dtPoly* fromPoly = nullptr;
  if (dtStatusFailed(mesh.getTileAndPolyByRef(from, &fromTile, &fromPoly))) return;
  const dtMeshTile* toTile = nullptr;
  const dtPoly* toPoly = nullptr;
  if (dtStatusFailed(mesh.getTileAndPolyByRef(to, &toTile, &toPoly))) return;
  p.toType = toPoly->getType();
  const dtLink* link = nullptr;
  for (unsigned i = fromPoly->firstLink; i != DT_NULL_LINK; i = fromTile->links[i].next)
    if (fromTile->links[i].ref == to) {
      link = &fromTile->links[i];
      break;
    }
  if (!link) return;
  // A link's portal is the single point where it meets the ground.
  if (fromPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) {
    const float* v = &fromTile->verts[fromPoly->verts[link->edge] * 3];
    dtVcopy(p.left, v);
    dtVcopy(p.right, v);
    p.ok = true;
    return;
  }
  if (toPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) {
    for (unsigned i = toPoly->firstLink; i != DT_NULL_LINK; i = toTile->links[i].next)
      if (toTile->links[i].ref == from) {
        const float* v = &toTile->verts[toPoly->verts[toTile->links[i].edge] * 3];
        dtVcopy(p.left, v);
        dtVcopy(p.right, v);
        p.ok = true;
        return;
      }
    return;
  }
  const float* v0 = &fromTile->verts[fromPoly->verts[link->edge] * 3];
  const float* v1 = &fromTile->verts[fromPoly->verts[(link->edge + 1) % static_cast<int>(fromPoly->vertCount)] * 3];
  dtVcopy(p.left, v0);
  dtVcopy(p.right, v1);
  // A link across a tile border covers only its share of the edge.
  if (link->side != 0xff && (link->bmin != 0 || link->bmax != 255)) {
    const float s = 1.0f / 255.0f;
    const float tmin = link->bmin * s;
    const float tmax = link->bmax * s;
    dtVlerp(p.left, v0, v1, tmin);
    dtVlerp(p.right, v0, v1, tmax);
  }
  p.ok = true;
}

const PortalTable::Portal& PortalTable::Add(const dtNavMesh& mesh, dtPolyRef from, dtPolyRef to) {
  constexpr std::size_t kFirstSize = 256;
  if (slots_.empty()) slots_.resize(kFirstSize);
  // Kept at most half full; a walk over a large mesh that fills it starts it afresh.
  if (2 * (used_ + 1) > slots_.size()) {
    const std::size_t size = slots_.size();
    Clear();
    slots_.resize(size < 4096 ? 2 * size : size);
  }
  const std::uint64_t key = KeyOf(from, to);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = SlotOf(key, mask);; i = (i + 1) & mask) {
    Portal& p = slots_[i];
    if (p.key == key) return p;
    if (p.key == 0) {
      p.key = key;
      Find(mesh, from, to, p);
      ++used_;
      return p;
    }
  }
}

dtStatus StraightPath(const dtNavMeshQuery& query, PortalTable& portals, const float* startPos, const float* endPos,
                      const float* closestEnd, const dtPolyRef* path, int pathSize, float* verts, unsigned char* flags,
                      dtPolyRef* refs, int* count, int maxCount, bool startInside) {
  *count = 0;
  if (!dtVisfinite(startPos) || !dtVisfinite(endPos) || pathSize <= 0 || !path[0] || maxCount <= 0)
    return DT_FAILURE | DT_INVALID_PARAM;
  const dtNavMesh& mesh = *query.getAttachedNavMesh();
  float start[3];
  if (startInside) dtVcopy(start, startPos);
  else if (dtStatusFailed(ClampToPolygon(query, mesh, path[0], startPos, start))) return DT_FAILURE | DT_INVALID_PARAM;
  dtStatus stat = Append(start, DT_STRAIGHTPATH_START, path[0], verts, flags, refs, count, maxCount);
  if (stat != DT_IN_PROGRESS) return stat;

  if (pathSize > 1) {
    float apex[3], portalLeft[3], portalRight[3];
    dtVcopy(apex, start);
    dtVcopy(portalLeft, apex);
    dtVcopy(portalRight, apex);
    int apexIndex = 0, leftIndex = 0, rightIndex = 0;
    unsigned char leftType = 0, rightType = 0;
    dtPolyRef leftRef = path[0], rightRef = path[0];
    // A side's corner becomes the apex: it is emitted and the funnel restarts from it.
    auto newApex = [&](const float* corner, int cornerIndex, dtPolyRef ref, unsigned char type) {
      dtVcopy(apex, corner);
      apexIndex = cornerIndex;
      const unsigned char flag = !ref                                     ? DT_STRAIGHTPATH_END
                                 : type == DT_POLYTYPE_OFFMESH_CONNECTION ? DT_STRAIGHTPATH_OFFMESH_CONNECTION
                                                                          : 0;
      const dtStatus appended = Append(apex, flag, ref, verts, flags, refs, count, maxCount);
      dtVcopy(portalLeft, apex);
      dtVcopy(portalRight, apex);
      leftIndex = rightIndex = apexIndex;
      return appended;
    };

    for (int i = 0; i < pathSize; ++i) {
      const float* left;
      const float* right;
      unsigned char toType;
      if (i + 1 < pathSize) {
        const PortalTable::Portal& p = portals.Get(mesh, path[i], path[i + 1]);
        if (!p.ok) {
          // path[i + 1] is no neighbour: the answer ends on path[i], as a partial one.
          float end[3];
          if (dtStatusFailed(query.closestPointOnPolyBoundary(path[i], endPos, end)))
            return DT_FAILURE | DT_INVALID_PARAM;
          Append(end, 0, path[i], verts, flags, refs, count, maxCount);
          return DT_SUCCESS | DT_PARTIAL_RESULT | (*count >= maxCount ? DT_BUFFER_TOO_SMALL : 0);
        }
        left = p.left;
        right = p.right;
        toType = p.toType;
        if (i == 0) {
          float t;
          if (dtDistancePtSegSqr2D(apex, left, right, t) < dtSqr(0.001f)) continue;
        }
      } else {
        left = right = closestEnd;
        toType = DT_POLYTYPE_GROUND;
      }

      if (dtTriArea2D(apex, portalRight, right) <= 0.0f) {
        if (Near(apex, portalRight) || dtTriArea2D(apex, portalLeft, right) > 0.0f) {
          dtVcopy(portalRight, right);
          rightRef = i + 1 < pathSize ? path[i + 1] : 0;
          rightType = toType;
          rightIndex = i;
        } else {
          stat = newApex(portalLeft, leftIndex, leftRef, leftType);
          if (stat != DT_IN_PROGRESS) return stat;
          i = apexIndex;
          continue;
        }
      }

      if (dtTriArea2D(apex, portalLeft, left) >= 0.0f) {
        if (Near(apex, portalLeft) || dtTriArea2D(apex, portalRight, left) < 0.0f) {
          dtVcopy(portalLeft, left);
          leftRef = i + 1 < pathSize ? path[i + 1] : 0;
          leftType = toType;
          leftIndex = i;
        } else {
          stat = newApex(portalRight, rightIndex, rightRef, rightType);
          if (stat != DT_IN_PROGRESS) return stat;
          i = apexIndex;
          continue;
        }
      }
    }
  }

  Append(closestEnd, DT_STRAIGHTPATH_END, 0, verts, flags, refs, count, maxCount);
  return DT_SUCCESS | (*count >= maxCount ? DT_BUFFER_TOO_SMALL : 0);
}

}  // namespace engine::nav_detail
