// GroupableObstacle: a level-design aid that collects the colliders of the obstacle pieces
// touching this one (same rotation, or any rotation at a corner piece) into one group.
#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class TypeBuilder;
}  // namespace engine

namespace game {

class GroupableObstacle : public engine::Behaviour {
 public:
  bool isCornerPiece = false;
  std::vector<engine::Ref<engine::Collider>> groupedColliders;

  // Level design: nothing calls these while a match runs.
  void Group();
  void Clear() { groupedColliders.clear(); }
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
