// AIWanderLoop: the arena's closed patrol loop for bots, its nodes in loop order, and the
// queries that pick a node inside the play zone; WanderNode marks a node object in the data.
#pragma once
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class AIWanderLoop : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);
  std::vector<engine::Ref<engine::Transform>> nodes;

  // Among the nodes inside the zone, the nearest (of equals the earliest); null when none is.
  engine::Transform* NearestNode(const engine::Vector3& toPoint, bool safeZoneOnly) const;
  // The first other node inside the zone walking forwards (backwards) round the loop from
  // `fromNode`; null when `fromNode` is not in the loop or no other node is inside.
  engine::Transform* NextNode(const engine::Transform* fromNode, bool safeZoneOnly) const;
  engine::Transform* PreviousNode(const engine::Transform* fromNode, bool safeZoneOnly) const;

 private:
  engine::Transform* Walk(const engine::Transform* fromNode, bool safeZoneOnly, int step) const;
};

class WanderNode : public engine::Behaviour {};

}  // namespace game
