// Corner finding for agents: a short walk to the first corner, the rest reused while it holds.
#include "engine/nav/detail/CornerCache.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cstring>

namespace engine::nav_detail {

namespace {
bool Same3(const float* a, const float* b) { return std::memcmp(a, b, 3 * sizeof(float)) == 0; }

// Where `ref` stands in the corridor, when it stands there once and not first; else -1.
int OnlyPlaceAfterStart(dtPolyRef ref, const dtPolyRef* path, int n) {
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (path[i] == ref) {
      if (at >= 0) return -1;
      at = i;
    }
  return at > 0 ? at : -1;
}
}  // namespace

void CornerCache::Clear() {
  stillValid_ = false;
  restValid_ = false;
  endValid_ = false;
  path_.clear();
  restPath_.clear();
  portals_.Clear();
}

dtStatus CornerCache::Walk(const dtNavMeshQuery& query, const float* pos, const float* target, const dtPolyRef* path,
                           int n, Straight& out, int maxCount, bool posInside) {
  out.count = 0;
  if (n <= 0 || !path[0] || !dtVisfinite(target)) return DT_FAILURE | DT_INVALID_PARAM;
  if (!endValid_ || endPoly_ != path[n - 1] || !Same3(endFor_, target)) {
    endOk_ = dtStatusSucceed(query.closestPointOnPolyBoundary(path[n - 1], target, closestEnd_));
    endPoly_ = path[n - 1];
    std::memcpy(endFor_, target, sizeof endFor_);
    endValid_ = true;
  }
  if (!endOk_) return DT_FAILURE | DT_INVALID_PARAM;
  return StraightPath(query, portals_, pos, target, closestEnd_, path, n, out.verts, out.flags, out.polys, &out.count,
                      maxCount, posInside);
}

// Drops leading corners within a centimetre of the position (unless they start a link) and
// everything past a link's start, the way the corridor's own corner finding does.
int CornerCache::Prune(const Straight& s, const float* pos, float* verts, unsigned char* flags, dtPolyRef* polys) {
  constexpr float kMinTargetDist = 0.01f;
  int first = 0;
  while (first < s.count && !(s.flags[first] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) &&
         !(dtVdist2DSqr(&s.verts[first * 3], pos) > dtSqr(kMinTargetDist)))
    ++first;
  int count = s.count - first;
  for (int i = 0; i < count; ++i)
    if (s.flags[first + i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) {
      count = i + 1;
      break;
    }
  for (int i = 0; i < count; ++i) {
    dtVcopy(&verts[i * 3], &s.verts[(first + i) * 3]);
    flags[i] = s.flags[first + i];
    polys[i] = s.polys[first + i];
  }
  return count;
}

int CornerCache::Find(const float* pos, const float* target, const dtPolyRef* path, int n, const dtNavMeshQuery& query,
                      unsigned meshVersion, float* verts, unsigned char* flags, dtPolyRef* polys, bool posInside) {
  if (meshVersion != version_) {
    Clear();
    version_ = meshVersion;
  }

  if (stillValid_ && Same3(pos_, pos) && Same3(target_, target) && path_.size() == static_cast<std::size_t>(n) &&
      std::equal(path_.begin(), path_.end(), path)) {
    last_ = Answer::Still;
  } else {
    Straight head;
    const dtStatus st = Walk(query, pos, target, path, n, head, 2, posInside);
    // The short walk is the whole answer when it stopped for any reason but a full buffer, or
    // when its second corner is the end or was clamped after a broken portal.
    const bool whole = dtStatusFailed(st) || (st & DT_PARTIAL_RESULT) || !(st & DT_BUFFER_TOO_SMALL) ||
                       head.count < 2 || head.flags[1] == DT_STRAIGHTPATH_END;
    Straight walk;
    if (whole) {
      walk = head;
      last_ = Answer::Walked;
    } else {
      const int at = OnlyPlaceAfterStart(head.polys[1], path, n);
      const std::size_t restLen = at > 0 ? static_cast<std::size_t>(n - at) : 0;
      if (restValid_ && at > 0 && Same3(first_, &head.verts[3]) && firstFlags_ == head.flags[1] &&
          firstPoly_ == head.polys[1] && Same3(restTarget_, target) && restPath_.size() == restLen &&
          std::equal(restPath_.begin(), restPath_.end(), path + at)) {
        walk = rest_;
        std::memcpy(walk.verts, head.verts, 3 * sizeof(float));
        walk.flags[0] = head.flags[0];
        walk.polys[0] = head.polys[0];
        last_ = Answer::Rest;
      } else {
        Walk(query, pos, target, path, n, walk, kCorners, posInside);
        restValid_ = at > 0;
        if (restValid_) {
          std::memcpy(first_, &head.verts[3], sizeof first_);
          firstFlags_ = head.flags[1];
          firstPoly_ = head.polys[1];
          std::memcpy(restTarget_, target, sizeof restTarget_);
          restPath_.assign(path + at, path + n);
          rest_ = walk;
        }
        last_ = Answer::Walked;
      }
    }
    answer_.count = Prune(walk, pos, answer_.verts, answer_.flags, answer_.polys);
    stillValid_ = true;
    std::memcpy(pos_, pos, sizeof pos_);
    std::memcpy(target_, target, sizeof target_);
    path_.assign(path, path + n);
  }
  // Whole buffers: fixed-size copies cost less than copies of the answer's length.
  std::memcpy(verts, answer_.verts, sizeof answer_.verts);
  std::memcpy(flags, answer_.flags, sizeof answer_.flags);
  std::memcpy(polys, answer_.polys, sizeof answer_.polys);
  return answer_.count;
}

}  // namespace engine::nav_detail
