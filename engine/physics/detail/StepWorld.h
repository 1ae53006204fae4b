// Bullet's dynamics world with cheaper box, kinematic velocity, motion prediction and island
// passes: an always-awake object that has not changed since its box was last computed gets the
// broadphase's bookkeeping for an unchanged box without the box being computed again, a kinematic
// body standing still keeps the velocities it was last given, and a body at rest its predicted
// pose, without them being worked out again; the islands are found from the dynamic bodies and
// the pairs joining them alone.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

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
// before: the pass gives exactly this again for as long as nothing of it changes. Kept whole, as
// the body holds it, so that it is compared in place.
struct MotionMemo {
  btRigidBody* body = nullptr;
  bool valid = false;
  btScalar step = 0;
  btTransform pose = btTransform::getIdentity();
  btVector3 velocities[4] = {btVector3(0, 0, 0), btVector3(0, 0, 0), btVector3(0, 0, 0),
                             btVector3(0, 0, 0)};  // linear, angular, and their interpolation copies
};

// A dynamic body's state right after a motion prediction that left its velocities as they were
// (a body at rest): predicting again from the same pose, velocities and damping gives it again.
// Kept whole, as the body holds it, so that it is compared in place.
struct RestMemo {
  btRigidBody* body = nullptr;
  bool valid = false;
  btScalar step = 0, linearDamping = 0, angularDamping = 0;
  btTransform pose = btTransform::getIdentity(), predicted = btTransform::getIdentity();
  btVector3 linear = btVector3(0, 0, 0), angular = btVector3(0, 0, 0);
};

class StepWorld final : public btDiscreteDynamicsWorld {
 public:
  StepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
            btCollisionConfiguration* config);
  ~StepWorld() override;
  StepWorld(const StepWorld&) = delete;
  StepWorld& operator=(const StepWorld&) = delete;
  void updateAabbs() override;
  void calculateSimulationIslands() override;
  void solveConstraints(btContactSolverInfo& info) override;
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
  // Each rigid body with what its last velocity pass left, and each of Bullet's moving bodies with
  // what its last prediction left; made again after any body comes or goes.
  std::vector<MotionMemo> motions_;
  std::vector<RestMemo> rests_;
  bool motionsStale_ = true, restsStale_ = true;

  // Island bookkeeping (StepIslands.cpp). An object keeps its kind while in the world, so static
  // and kinematic ones, once given their island state, keep it; only dynamic ones are walked.
  struct PairWatch;
  struct IslandBatch;
  void RefreshIslandObjects();
  void UniteJoiningPairs();
  bool AllAsleep() const;
  bool AnyAwake() const;
  void SleepOrWakeIslands();
  void WakeByManifolds();
  void ProcessIslands(IslandBatch& batch);
  bool islandObjectsStale_ = true;
  btAlignedObjectArray<btCollisionObject*> dynamic_;  // in the world's order
  btAlignedObjectArray<int> dynamicIndex_;            // their places in the world's list
  btAlignedObjectArray<btRigidBody*> fixedBodies_;  // static and kinematic: the solver may take them
  // The broadphase pairs whose two sides join islands, in the pair cache's order; made again
  // when such a pair comes or goes, or moves in the cache, and after any object comes or goes.
  btAlignedObjectArray<std::pair<btCollisionObject*, btCollisionObject*>> joining_;
  bool joiningStale_ = true;
  std::unique_ptr<PairWatch> pairWatch_;
  std::unique_ptr<IslandBatch> batch_;
  btAlignedObjectArray<btPersistentManifold*> islandManifolds_;
  btAlignedObjectArray<btCollisionObject*> islandBodies_;
};

}  // namespace engine::detail
