// Bullet's dynamics world with cheaper box, kinematic velocity and motion prediction passes: an
// always-awake object that has not changed since its box was last computed gets the broadphase's
// bookkeeping for an unchanged box without the box being computed again, a kinematic body
// standing still keeps the velocities it was last given, and a body at rest its predicted pose,
// without them being worked out again.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstddef>

namespace engine::detail {

// What the box pass last gave the broadphase for one object, and from what it was computed.
struct BoxMemo {
  const btBroadphaseProxy* proxy = nullptr;  // null: nothing remembered
  const btCollisionShape* shape = nullptr;
  int shapeRevision = 0;
  btScalar threshold = 0;
  int revision = 0;  // the object's update revision: every pose written bumps it
  std::array<btScalar, 12> pose{};
  btVector3 min, max;
};

// A kinematic body's state right after a velocity pass that found it where it was the step
// before: the pass gives exactly this again for as long as nothing of it changes.
struct MotionMemo {
  bool valid = false;
  btScalar step = 0;
  std::array<btScalar, 12> pose{};
  std::array<btScalar, 12> velocities{};  // linear, angular, and their interpolation copies
};

// A dynamic body's state right after a motion prediction that left its velocities as they were
// (a body at rest): predicting again from the same pose, velocities and damping gives it again.
struct RestMemo {
  bool valid = false;
  std::array<btScalar, 3> step{};  // the step, then linear and angular damping
  std::array<btScalar, 12> pose{}, predicted{};
  std::array<btScalar, 6> velocities{};
};

class StepWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void updateAabbs() override;
  void saveKinematicState(btScalar timeStep) override;
  void predictUnconstraintMotion(btScalar timeStep) override;
  void addRigidBody(btRigidBody* body) override;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;
  void addCollisionObject(btCollisionObject* o, int group, int mask) override;
  void removeCollisionObject(btCollisionObject* o) override;

 private:
  // The world's objects in its order, less still scenery (static objects asleep for good, which
  // the box pass passes over); made again after any object comes or goes.
  btAlignedObjectArray<btCollisionObject*> boxed_;
  bool boxedStale_ = true;
  // Every rigid body in the world (Bullet's own list of moving bodies leaves kinematic ones out).
  btAlignedObjectArray<btRigidBody*> bodies_;
};

}  // namespace engine::detail
