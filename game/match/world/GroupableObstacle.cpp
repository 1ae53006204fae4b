/*
 * Builds a group by probing a slightly enlarged box around each collider of this object and its
 * children. Each run replaces the earlier group.
 */
#include "game/match/world/GroupableObstacle.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(GroupableObstacle);

void GroupableObstacle::Describe(TypeBuilder& t) {
  t.Field("isCornerPiece", &GroupableObstacle::isCornerPiece)
      .Field("groupedColliders", &GroupableObstacle::groupedColliders)
      .Method("Group", &GroupableObstacle::Group)
      .Method("Clear", &GroupableObstacle::Clear);
}

void GroupableObstacle::Group() {
  std::vector<Collider*> list;
  auto add = [&list](Collider* c) {
    // Neighbouring boxes overlap the same colliders, so each is kept once.
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
  };
  const int obstacles = LayerMask::GetMask({"Obstacles"});
  for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) {
    add(c);
    Transform& ct = c->transform();
    const Quaternion rot = ct.rotation();
    // Bounds are aligned to the world axes, so the size is read unrotated: a 4 by 1 wall turned 45
    // degrees would measure about 3.5 by 3.5.
    ct.SetRotation(Quaternion::identity);
    const Vector3 size = c->bounds().size();
    ct.SetRotation(rot);
    const Vector3 centre = c->bounds().center;
    // Half extents plus 10%: a length of 4 gives 2.2, reaching 0.2 past each end.
    for (Collider* o : Physics::OverlapBox(centre, size * 0.5f * 1.1f, rot, obstacles)) {
      GroupableObstacle* owner = o->gameObject().GetComponentInParent<GroupableObstacle>(true);
      if (o->transform().rotation() == rot || isCornerPiece || (owner && owner->isCornerPiece)) add(o);
    }
  }
  groupedColliders.assign(list.begin(), list.end());
}

}  // namespace game
