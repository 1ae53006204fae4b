// Transform chain snapshots for the physics world's change detection.
#include "engine/physics/detail/PoseCache.h"

#include <cstring>

#include "engine/scene/Transform.h"

namespace engine::detail {

// Records the local poses of a chain of transforms, walked from one transform up through its
// parents to a stop that is itself left out, so a later walk can tell whether anything differs.
// Capture stores the walk; Changed compares links and poses with it, LinksChanged the links alone.
std::array<float, 10> PoseCache::PoseOf(const Transform& t) {
  Vector3 p = t.localPosition();
  Quaternion r = t.localRotation();
  Vector3 s = t.localScale();
  return {p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z};
}

bool PoseCache::Changed(const Transform* from, const Transform* stop) const {
  std::size_t i = 0;
  for (const Transform* t = from; t && t != stop; t = t->parent(), ++i) {
    if (i >= chain_.size() || chain_[i].t != t) return true;
    auto pose = PoseOf(*t);
    // Bits are compared, not values, so 0 turning into -0 counts as a change.
    if (std::memcmp(pose.data(), chain_[i].pose.data(), sizeof(float) * pose.size()) != 0) return true;
  }
  // A walk shorter than the stored chain, say two links against three, is a change too.
  return i != chain_.size();
}

bool PoseCache::LinksChanged(const Transform* from, const Transform* stop) const {
  std::size_t i = 0;
  for (const Transform* t = from; t && t != stop; t = t->parent(), ++i)
    if (i >= chain_.size() || chain_[i].t != t) return true;
  return i != chain_.size();
}

void PoseCache::Capture(const Transform* from, const Transform* stop) {
  chain_.clear();
  for (const Transform* t = from; t && t != stop; t = t->parent()) chain_.push_back({t, PoseOf(*t)});
}

}  // namespace engine::detail
