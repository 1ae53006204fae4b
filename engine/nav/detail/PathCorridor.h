// An agent's path corridor: its position, its target and the polygons between them. It moves as
// Detour's dtPathCorridor does, bit for bit, but answers the common step that stays inside the
// first polygon without the surface search's node pool and corridor merge.
#pragma once
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <vector>

namespace engine::nav_detail {

class PathCorridor {
 public:
  explicit PathCorridor(int maxPath) : path_(static_cast<std::size_t>(maxPath)) {}

  void Reset(dtPolyRef ref, const float* pos);
  // `n` must be at least 1 and below maxPath.
  void SetCorridor(const float* target, const dtPolyRef* path, int n);
  // dtPathCorridor::movePosition: slides the position toward `npos` along the surface, keeps the
  // corridor starting at the polygon it ends in and lifts it onto that polygon's detail surface.
  // False, and nothing changes, when the search cannot start (a stale polygon, a point not finite).
  bool MovePosition(const float* npos, const dtNavMeshQuery& query, const dtQueryFilter& filter);
  // dtPathCorridor::moveOverOffmeshConnection: drops the corridor up to and including the link
  // polygon and stands on the link's far end.
  bool MoveOverOffMeshConnection(dtPolyRef link, dtPolyRef* refs, float* startPos, float* endPos,
                                 const dtNavMesh& mesh);

  const float* pos() const { return pos_; }
  const float* target() const { return target_; }
  const dtPolyRef* path() const { return path_.data(); }
  int pathCount() const { return n_; }
  dtPolyRef firstPoly() const { return n_ ? path_[0] : 0; }
  // The first polygon when the position is known to lie over it by Detour's crossing test (the
  // last move ended inside it); 0 when not known. It speaks of the mesh of that move: a new
  // mesh needs a Reset.
  dtPolyRef knownInside() const { return inside_; }

 private:
  float pos_[3] = {}, target_[3] = {};
  dtPolyRef inside_ = 0;
  std::vector<dtPolyRef> path_;
  int n_ = 0;
};

}  // namespace engine::nav_detail
