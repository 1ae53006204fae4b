// The physics world's settings: ignored collider pairs, the layer collision matrix, and the
// debug wireframe.
#include <algorithm>

#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::detail {

// Puts the smaller id first so that both argument orders give one key: ids 7 and 3 become {3, 7}
// either way. Neither pointer may be null here.
PhysicsWorld::PairKey PhysicsWorld::KeyOf(const Collider* a, const Collider* b) {
  std::uint64_t x = a->id(), y = b->id();
  return x < y ? PairKey{x, y} : PairKey{y, x};
}

bool PhysicsWorld::IgnoredPair(const Collider* a, const Collider* b) const {
  return a && b && !ignoredPairs_.empty() && ignoredPairs_.count(KeyOf(a, b)) > 0;
}

// Asked by the broadphase filter for two single colliders and by the compound callback for child
// shapes, so both levels follow the same rules.
bool PhysicsWorld::PairAllowed(const ColliderState& a, const ColliderState& b) const {
  if (&a == &b) return false;
  if (a.collider->destroyPending() || b.collider->destroyPending()) return false;
  if (!LayersCollide(a.layer, b.layer)) return false;
  return !IgnoredPair(a.collider, b.collider);
}

void PhysicsWorld::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b || a == b) return;
  PairKey key = KeyOf(a, b);
  bool changed = ignore ? ignoredPairs_.insert(key).second : ignoredPairs_.erase(key) > 0;
  if (!changed) return;
  // Bullet consults the overlap filter when a pair forms, so pairs that already exist must be
  // dropped and found again.
  for (Collider* c : {a, b})
    if (ColliderState* s = c->state_.get()) RefreshPairs(*s);
}

void PhysicsWorld::IgnoreLayers(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  std::uint32_t before = layerIgnore_[a];
  // Both rows change together to keep the matrix symmetric: ignoring 3 and 5 sets bit 5 in row 3
  // and bit 3 in row 5. Comparing row a alone therefore shows whether anything changed.
  if (ignore) {
    layerIgnore_[a] |= 1u << b;
    layerIgnore_[b] |= 1u << a;
  } else {
    layerIgnore_[a] &= ~(1u << b);
    layerIgnore_[b] &= ~(1u << a);
  }
  if (layerIgnore_[a] == before) return;
  auto& objects = world_->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) world_->refreshBroadphaseProxy(objects[i]);
}

void PhysicsWorld::ResetSettings() {
  bool any = !ignoredPairs_.empty();
  // The comma operator reads each mask into any before zeroing it.
  for (auto& m : layerIgnore_) any = any || m != 0, m = 0;
  ignoredPairs_.clear();
  if (!any) return;
  auto& objects = world_->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) world_->refreshBroadphaseProxy(objects[i]);
}

void PhysicsWorld::DebugLines(std::vector<std::pair<Vector3, Vector3>>& out) {
  // Builds waiting colliders and takes in moved transforms first, since the lines are drawn from
  // built.
  Flush(false);
  for (ColliderState* s : colliders_)
    if (s->inWorld) AppendDebugLines(s->built, out);
}

}  // namespace engine::detail
