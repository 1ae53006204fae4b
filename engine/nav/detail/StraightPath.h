// String pulling along a corridor that gives findStraightPath's answer bit for bit, reading each
// portal from a table of those already found instead of asking the mesh again every frame.
#pragma once
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <vector>

namespace engine::nav_detail {

// The portals between polygon pairs of one mesh, as Detour's query finds them.
class PortalTable {
 public:
  struct Portal {
    std::uint64_t key = 0;  // 0: an empty slot (no polygon reference is 0)
    float left[3] = {}, right[3] = {};
    unsigned char toType = 0;
    bool ok = false;
  };
  // The portal from `from` to `to`; ok false where Detour's query would fail.
  const Portal& Get(const dtNavMesh& mesh, dtPolyRef from, dtPolyRef to);
  void Clear();
  std::size_t size() const { return used_; }

 private:
  static void Find(const dtNavMesh& mesh, dtPolyRef from, dtPolyRef to, Portal& p);
  std::vector<Portal> slots_;
  std::size_t used_ = 0;
};

// findStraightPath(startPos, endPos, path, pathSize, verts, flags, refs, count, maxCount, 0) of
// `query` on the mesh the table belongs to. `closestEnd` is endPos clamped to the corridor's last
// polygon (closestPointOnPolyBoundary), which the caller may keep while both are unchanged.
// `startInside` says startPos is known to pass Detour's crossing test for path[0], which is then
// not asked again.
dtStatus StraightPath(const dtNavMeshQuery& query, PortalTable& portals, const float* startPos, const float* endPos,
                      const float* closestEnd, const dtPolyRef* path, int pathSize, float* verts, unsigned char* flags,
                      dtPolyRef* refs, int* count, int maxCount, bool startInside = false);

}  // namespace engine::nav_detail
