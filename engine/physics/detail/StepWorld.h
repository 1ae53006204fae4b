// Bullet's dynamics world with a cheaper box pass: an always-awake object that has not changed
// since its box was last computed gets the broadphase's bookkeeping for an unchanged box
// without the box being computed and handed over again.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <array>

namespace engine::detail {

// What the box pass last gave the broadphase for one object, and from what it was computed.
struct BoxMemo {
  const btBroadphaseProxy* proxy = nullptr;  // null: nothing remembered
  const btCollisionShape* shape = nullptr;
  int shapeRevision = 0;
  btScalar threshold = 0;
  std::array<btScalar, 12> pose{};
  btVector3 min, max;
};

class StepWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void updateAabbs() override;
};

}  // namespace engine::detail
