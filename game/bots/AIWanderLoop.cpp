// The patrol loop's authored data and its zone-filtered node queries.
#include "game/bots/AIWanderLoop.h"

#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/match/world/PlayAreaWall.h"

namespace game {

using namespace engine;

// Nodes come from scene data in loop order, and every query passes them through one zone test;
// NextNode and PreviousNode share Walk and differ only in the sign of the step.
MF_COMPONENT(AIWanderLoop);
MF_COMPONENT(WanderNode);

void AIWanderLoop::Describe(TypeBuilder& t) { t.Field("nodes", &AIWanderLoop::nodes); }

namespace {
// A null node counts as outside, so an empty handle in the list is passed over.
bool Inside(const Transform* node, bool safeZoneOnly) {
  return node && PlayAreaWall::IsInArea(node->position(), safeZoneOnly);
}
}  // namespace

Transform* AIWanderLoop::NearestNode(const Vector3& toPoint, bool safeZoneOnly) const {
  Transform* best = nullptr;
  float bestSqr = 0;
  for (const Ref<Transform>& n : nodes) {
    Transform* node = n.get();
    if (!Inside(node, safeZoneOnly)) continue;
    const float sqr = (node->position() - toPoint).sqrMagnitude();
    if (!best || sqr < bestSqr) {
      best = node;
      bestSqr = sqr;
    }
  }
  return best;
}

Transform* AIWanderLoop::Walk(const Transform* fromNode, bool safeZoneOnly, int step) const {
  const int n = static_cast<int>(nodes.size());
  if (!fromNode) return nullptr;
  for (int i = 0; i < n; ++i) {
    if (nodes[i].get() != fromNode) continue;
    for (int j = 1; j < n; ++j) {
      // In C++ the remainder of a negative number is negative, hence the added n: with four nodes,
      // from index 0 backwards, -1 becomes 3. Since j stops before n, the start node is never
      // returned.
      Transform* node = nodes[((i + step * j) % n + n) % n].get();
      if (Inside(node, safeZoneOnly)) return node;
    }
  }
  return nullptr;
}

Transform* AIWanderLoop::NextNode(const Transform* fromNode, bool safeZoneOnly) const {
  return Walk(fromNode, safeZoneOnly, 1);
}

Transform* AIWanderLoop::PreviousNode(const Transform* fromNode, bool safeZoneOnly) const {
  return Walk(fromNode, safeZoneOnly, -1);
}

}  // namespace game
