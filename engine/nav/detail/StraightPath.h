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
  const Portal& Get(const dtNavMesh& mesh, dtPolyRef from, dtPolyRef to) {
    const std::uint64_t key = KeyOf(from, to);
    if (!slots_.empty()) {
      const std::size_t mask = slots_.size() - 1;
      for (std::size_t i = SlotOf(key, mask);; i = (i + 1) & mask) {
        const Portal& p = slots_[i];
        if (p.key == key) return p;
        if (p.key == 0) break;
      }
    }
    return Add(mesh, from, to);
  }
  void Clear();
  std::size_t size() const { return used_; }

 private:
  static std::uint64_t KeyOf(dtPolyRef from, dtPolyRef to) {
    static_assert(sizeof(dtPolyRef) <= 4, "portal keys pack two polygon references into 64 bits");
    return (std::uint64_t{from} << 32) | std::uint64_t{to};
  }
  static std::size_t SlotOf(std::uint64_t key, std::size_t mask) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & mask;
  }
  const Portal& Add(const dtNavMesh& mesh, dtPolyRef from, dtPolyRef to);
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
