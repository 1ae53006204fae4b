// An agent's next corners, as its corridor's findCorners gives them, without walking the whole
// corridor again each frame when the answer is already known from an earlier walk.
#pragma once
#include <DetourNavMeshQuery.h>

#include <vector>

#include "engine/nav/detail/StraightPath.h"

namespace engine::nav_detail {

inline constexpr int kCorners = 4;

// Detour's string pulling emits corners one by one; once a corner is emitted, everything after
// it follows from that corner, the corridor from the polygon it enters on, and the target. So a
// walk that stops at the first corner, plus the rest kept from an earlier full walk that had
// the same first corner, gives the full walk's answer. A still agent (same position, target and
// corridor) reuses the whole answer.
class CornerCache {
 public:
  // Fills the kCorners-long buffers and returns how many of their entries are corners: bit for
  // bit what findCorners(verts, flags, polys, kCorners, query, filter) returns for a corridor at
  // `pos` toward `target` along `path`.
  // `posInside` says `pos` is known to pass Detour's crossing test for path[0].
  int Find(const float* pos, const float* target, const dtPolyRef* path, int n, const dtNavMeshQuery& query,
           unsigned meshVersion, float* verts, unsigned char* flags, dtPolyRef* polys, bool posInside = false);
  void Clear();

  // How the last call was answered (for tests and profiling).
  enum class Answer { Still, Rest, Walked };
  Answer lastAnswer() const { return last_; }

 private:
  struct Straight {
    int count = 0;
    float verts[kCorners * 3] = {};
    unsigned char flags[kCorners] = {};
    dtPolyRef polys[kCorners] = {};
  };
  static int Prune(const Straight& s, const float* pos, float* verts, unsigned char* flags, dtPolyRef* polys);
  // findStraightPath's answer for the corridor, from the portals and the clamped end kept here.
  dtStatus Walk(const dtNavMeshQuery& query, const float* pos, const float* target, const dtPolyRef* path, int n,
                Straight& out, int maxCount, bool posInside);

  unsigned version_ = 0;
  // The last answer and the corridor it came from.
  bool stillValid_ = false;
  float pos_[3] = {}, target_[3] = {};
  std::vector<dtPolyRef> path_;
  Straight answer_;  // pruned
  // The last full walk: its first corner as the short walk emits it, the corridor from that
  // corner's polygon on, the target, and the walk's corners after the start.
  bool restValid_ = false;
  float restTarget_[3] = {};
  float first_[3] = {};
  unsigned char firstFlags_ = 0;
  dtPolyRef firstPoly_ = 0;
  std::vector<dtPolyRef> restPath_;
  Straight rest_;  // unpruned, as the full walk returned it
  Answer last_ = Answer::Walked;
  // The portals of this mesh met so far, and the target clamped to the corridor's last polygon.
  PortalTable portals_;
  bool endValid_ = false, endOk_ = false;
  dtPolyRef endPoly_ = 0;
  float endFor_[3] = {}, closestEnd_[3] = {};
};

}  // namespace engine::nav_detail
