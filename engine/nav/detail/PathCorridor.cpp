// Corridor moves. The surface search, the merge and the height lookup make Detour's own
// comparisons and float operations in its order (its geometry helpers are called, not redone),
// so positions and corridors come out bit for bit as dtPathCorridor's; tests compare the two.
#include "engine/nav/detail/PathCorridor.h"

#include <DetourCommon.h>

#include <cfloat>
#include <cstring>

namespace engine::nav_detail {

namespace {

// The search's node pool: at most 64 polygons, handed out in the order they are first asked
// for, whether or not they are then entered. Detour's pool gives up at the same count.
struct NodePool {
  static constexpr int kMax = 64;
  dtPolyRef id[kMax];
  int parent[kMax];  // index + 1; 0 for none
  bool closed[kMax];
  int count = 0;

  int Get(dtPolyRef ref) {
    for (int i = 0; i < count; ++i)
      if (id[i] == ref) return i;
    if (count == kMax) return -1;
    id[count] = ref;
    parent[count] = 0;
    closed[count] = false;
    return count++;
  }
};

bool Passes(const dtQueryFilter& filter, const dtPoly* poly) {
  return (poly->flags & filter.getIncludeFlags()) != 0 && (poly->flags & filter.getExcludeFlags()) == 0;
}

// dtPointInPolygon(pt, the polygon's vertices) without gathering them first: the same crossing
// test, the same float operations in the same order.
bool InPolygon(const float* pt, const dtMeshTile* tile, const dtPoly* poly) {
  const int nv = poly->vertCount;
  bool c = false;
  for (int i = 0, j = nv - 1; i < nv; j = i++) {
    const float* vi = &tile->verts[poly->verts[i] * 3];
    const float* vj = &tile->verts[poly->verts[j] * 3];
    if (((vi[2] > pt[2]) != (vj[2] > pt[2])) && (pt[0] < (vj[0] - vi[0]) * (pt[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
      c = !c;
  }
  return c;
}

int CollectVerts(const dtMeshTile* tile, const dtPoly* poly, float* verts) {
  const int nv = poly->vertCount;
  for (int i = 0; i < nv; ++i) dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
  return nv;
}

constexpr int kMaxVisited = 16;

// moveAlongSurface(startRef, startPos, endPos, filter, result, visited, &n, kMaxVisited) for a
// start already checked.
int MoveAlongSurface(const dtNavMesh& mesh, dtPolyRef startRef, const float* startPos, const float* endPos,
                     const dtQueryFilter& filter, float* result, dtPolyRef* visited) {
  constexpr int kMaxStack = 48;
  constexpr int kMaxNeighbours = 8;
  NodePool pool;
  int stack[kMaxStack];
  int nstack = 0;
  const int startNode = pool.Get(startRef);
  pool.closed[startNode] = true;
  stack[nstack++] = startNode;

  float bestPos[3];
  float bestDist = FLT_MAX;
  int bestNode = -1;
  dtVcopy(bestPos, startPos);

  float searchPos[3];
  dtVlerp(searchPos, startPos, endPos, 0.5f);
  const float searchRadSqr = dtSqr(dtVdist(startPos, endPos) / 2.0f + 0.001f);

  float verts[DT_VERTS_PER_POLYGON * 3];
  while (nstack) {
    const int cur = stack[0];
    for (int i = 0; i < nstack - 1; ++i) stack[i] = stack[i + 1];
    --nstack;

    const dtPolyRef curRef = pool.id[cur];
    const dtMeshTile* curTile = nullptr;
    const dtPoly* curPoly = nullptr;
    mesh.getTileAndPolyByRefUnsafe(curRef, &curTile, &curPoly);
    const int nverts = CollectVerts(curTile, curPoly, verts);

    if (dtPointInPolygon(endPos, verts, nverts)) {
      bestNode = cur;
      dtVcopy(bestPos, endPos);
      break;
    }

    for (int i = 0, j = nverts - 1; i < nverts; j = i++) {
      int nneis = 0;
      dtPolyRef neis[kMaxNeighbours];
      if (curPoly->neis[j] & DT_EXT_LINK) {
        for (unsigned k = curPoly->firstLink; k != DT_NULL_LINK; k = curTile->links[k].next) {
          const dtLink& link = curTile->links[k];
          if (link.edge != j || link.ref == 0) continue;
          const dtMeshTile* neiTile = nullptr;
          const dtPoly* neiPoly = nullptr;
          mesh.getTileAndPolyByRefUnsafe(link.ref, &neiTile, &neiPoly);
          if (Passes(filter, neiPoly) && nneis < kMaxNeighbours) neis[nneis++] = link.ref;
        }
      } else if (curPoly->neis[j]) {
        const unsigned idx = static_cast<unsigned>(curPoly->neis[j] - 1);
        if (Passes(filter, &curTile->polys[idx])) neis[nneis++] = mesh.getPolyRefBase(curTile) | idx;
      }

      const float* vj = &verts[j * 3];
      const float* vi = &verts[i * 3];
      if (!nneis) {
        // A wall: the nearest point on it to the end so far.
        float tseg;
        const float distSqr = dtDistancePtSegSqr2D(endPos, vj, vi, tseg);
        if (distSqr < bestDist) {
          dtVlerp(bestPos, vj, vi, tseg);
          bestDist = distSqr;
          bestNode = cur;
        }
        continue;
      }
      for (int k = 0; k < nneis; ++k) {
        const int node = pool.Get(neis[k]);
        if (node < 0 || pool.closed[node]) continue;
        float tseg;
        if (dtDistancePtSegSqr2D(searchPos, vj, vi, tseg) > searchRadSqr) continue;
        if (nstack < kMaxStack) {
          pool.parent[node] = cur + 1;
          pool.closed[node] = true;
          stack[nstack++] = node;
        }
      }
    }
  }

  int n = 0;
  if (bestNode >= 0) {
    int chain[NodePool::kMax];
    int len = 0;
    for (int node = bestNode + 1; node; node = pool.parent[node - 1]) chain[len++] = node - 1;
    for (int i = len - 1; i >= 0 && n < kMaxVisited; --i) visited[n++] = pool.id[chain[i]];
  }
  dtVcopy(result, bestPos);
  return n;
}

// dtMergeCorridorStartMoved: the corridor from the last polygon it shares with the visited ones,
// led by the visited polygons up to there.
int MergeStartMoved(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited) {
  int furthestPath = -1, furthestVisited = -1;
  for (int i = npath - 1; i >= 0 && furthestPath < 0; --i)
    for (int j = nvisited - 1; j >= 0; --j)
      if (path[i] == visited[j]) {
        furthestPath = i;
        furthestVisited = j;
      }
  if (furthestPath < 0) return npath;
  const int req = nvisited - furthestVisited;
  const int orig = furthestPath + 1 < npath ? furthestPath + 1 : npath;
  int size = npath - orig > 0 ? npath - orig : 0;
  if (req + size > maxPath) size = maxPath - req;
  if (size && req != orig) std::memmove(path + req, path + orig, static_cast<std::size_t>(size) * sizeof(dtPolyRef));
  for (int i = 0; i < req; ++i) path[i] = visited[(nvisited - 1) - i];
  return req + size;
}

// The height of a point known to lie over a ground polygon, as the query's getPolyHeight gives
// it: the first detail triangle that answers. The rare point none takes (on an edge) goes to the
// query itself.
void GroundHeight(const dtNavMeshQuery& query, dtPolyRef ref, const dtMeshTile* tile, const dtPoly* poly,
                  const float* pos, float& h) {
  const dtPolyDetail& pd = tile->detailMeshes[poly - tile->polys];
  const unsigned nv = poly->vertCount;
  for (int j = 0; j < pd.triCount; ++j) {
    const unsigned char* t = &tile->detailTris[(pd.triBase + static_cast<unsigned>(j)) * 4];
    const float* v[3];
    for (int k = 0; k < 3; ++k)
      v[k] = t[k] < nv ? &tile->verts[poly->verts[t[k]] * 3] : &tile->detailVerts[(pd.vertBase + (t[k] - nv)) * 3];
    float th;
    if (dtClosestHeightPointTriangle(pos, v[0], v[1], v[2], th)) {
      h = th;
      return;
    }
  }
  query.getPolyHeight(ref, pos, &h);
}

// getPolyHeight(ref, pos, &h) of the query; `h` keeps its value where the query fails.
void PolyHeight(const dtNavMeshQuery& query, const dtNavMesh& mesh, dtPolyRef ref, const float* pos, float& h) {
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (dtStatusFailed(mesh.getTileAndPolyByRef(ref, &tile, &poly)) || poly->getType() != DT_POLYTYPE_GROUND) {
    query.getPolyHeight(ref, pos, &h);
    return;
  }
  if (InPolygon(pos, tile, poly)) GroundHeight(query, ref, tile, poly, pos, h);
}

}  // namespace

void PathCorridor::Reset(dtPolyRef ref, const float* pos) {
  inside_ = 0;
  dtVcopy(pos_, pos);
  dtVcopy(target_, pos);
  path_[0] = ref;
  n_ = 1;
}

void PathCorridor::SetCorridor(const float* target, const dtPolyRef* path, int n) {
  dtVcopy(target_, target);
  std::memmove(path_.data(), path, sizeof(dtPolyRef) * static_cast<std::size_t>(n));
  n_ = n;
}

bool PathCorridor::MovePosition(const float* npos, const dtNavMeshQuery& query, const dtQueryFilter& filter) {
  const dtNavMesh& mesh = *query.getAttachedNavMesh();
  const dtPolyRef start = path_[0];
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (dtStatusFailed(mesh.getTileAndPolyByRef(start, &tile, &poly)) || !dtVisfinite(pos_) || !dtVisfinite(npos))
    return false;
  float result[3];
  float h = pos_[1];
  if (InPolygon(npos, tile, poly)) {
    // The search stops at once, having visited the start alone: the corridor keeps its first
    // polygon and goes on from the last place it passes that polygon again.
    int last = 0;
    for (int i = n_ - 1; i > 0; --i)
      if (path_[static_cast<std::size_t>(i)] == start) {
        last = i;
        break;
      }
    if (last > 0) {
      std::memmove(path_.data() + 1, path_.data() + last + 1,
                   static_cast<std::size_t>(n_ - last - 1) * sizeof(dtPolyRef));
      n_ -= last;
    }
    dtVcopy(result, npos);
    inside_ = start;
    if (poly->getType() == DT_POLYTYPE_GROUND) GroundHeight(query, start, tile, poly, result, h);
    else query.getPolyHeight(start, result, &h);
  } else {
    inside_ = 0;
    dtPolyRef visited[kMaxVisited];
    const int nvisited = MoveAlongSurface(mesh, start, pos_, npos, filter, result, visited);
    n_ = MergeStartMoved(path_.data(), n_, static_cast<int>(path_.size()), visited, nvisited);
    PolyHeight(query, mesh, path_[0], result, h);
  }
  result[1] = h;
  dtVcopy(pos_, result);
  return true;
}

bool PathCorridor::MoveOverOffMeshConnection(dtPolyRef link, dtPolyRef* refs, float* startPos, float* endPos,
                                             const dtNavMesh& mesh) {
  // Detour's walk reads the first polygon twice, so a link standing first is not dropped; kept.
  dtPolyRef prevRef = 0, polyRef = path_[0];
  int npos = 0;
  while (npos < n_ && polyRef != link) {
    prevRef = polyRef;
    polyRef = path_[static_cast<std::size_t>(npos)];
    ++npos;
  }
  if (npos == n_) return false;
  for (int i = npos; i < n_; ++i) path_[static_cast<std::size_t>(i - npos)] = path_[static_cast<std::size_t>(i)];
  n_ -= npos;
  refs[0] = prevRef;
  refs[1] = polyRef;
  inside_ = 0;
  if (dtStatusFailed(mesh.getOffMeshConnectionPolyEndPoints(refs[0], refs[1], startPos, endPos))) return false;
  dtVcopy(pos_, endPos);
  return true;
}

}  // namespace engine::nav_detail
