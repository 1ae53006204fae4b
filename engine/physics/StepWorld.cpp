// The step's box, kinematic velocity and motion prediction passes. Bullet hands every awake
// object's box to the broadphase each step; for an object that did not change, that call only
// moves its proxy to the current stage's list (which keeps it in the moving objects' tree) and
// counts an update. The same is done here without computing the box, so the broadphase ends up
// exactly as Bullet's own pass would leave it. The other two passes skip bodies whose result
// would be bit-equal to what they already hold.
#include "engine/physics/detail/StepWorld.h"

#include <cstring>
#include <memory>

#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::detail {

namespace {

std::array<btScalar, 12> PoseBits(const btTransform& t) {
  std::array<btScalar, 12> out;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) out[r * 3 + c] = t.getBasis()[r][c];
    out[9 + r] = t.getOrigin()[r];
  }
  return out;
}

bool SameXyz(const btVector3& a, const btVector3& b) { return std::memcmp(&a[0], &b[0], 3 * sizeof(btScalar)) == 0; }

// Bit-equality, whole objects as the body holds them (padding lanes too: a difference there only
// makes a pass run again).
bool Same(const btTransform& a, const btTransform& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool Same(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameScalar(btScalar a, btScalar b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Everything Bullet's velocity pass reads from the body, and everything it writes, as the memo's
// pass left them: that pass would write the same bits again.
bool Holds(const MotionMemo& m, const btRigidBody& b, btScalar timeStep) {
  return m.valid && SameScalar(m.step, timeStep) && !b.getMotionState() &&
         Same(m.pose, b.getWorldTransform()) && Same(m.pose, b.getInterpolationWorldTransform()) &&
         Same(m.velocities[0], b.getLinearVelocity()) && Same(m.velocities[1], b.getAngularVelocity()) &&
         Same(m.velocities[2], b.getInterpolationLinearVelocity()) &&
         Same(m.velocities[3], b.getInterpolationAngularVelocity());
}

// The pose, velocities, step and damping the prediction reads, and the predicted pose it writes,
// as the memo's prediction left them (its velocities were left as they were): it would write
// the same bits again.
bool Holds(const RestMemo& m, const btRigidBody& b, btScalar timeStep) {
  return m.valid && SameScalar(m.step, timeStep) && SameScalar(m.linearDamping, b.getLinearDamping()) &&
         SameScalar(m.angularDamping, b.getAngularDamping()) && Same(m.linear, b.getLinearVelocity()) &&
         Same(m.angular, b.getAngularVelocity()) && Same(m.pose, b.getWorldTransform()) &&
         Same(m.predicted, b.getInterpolationWorldTransform());
}

int ShapeRevision(const btCollisionShape* shape) {
  return shape->isCompound() ? static_cast<const btCompoundShape*>(shape)->getUpdateRevision() : 0;
}

// Only objects that are awake at every step get a memo: one that may fall asleep leaves the
// moving tree in the order of its last box update, which a skipped update would change. Dynamic
// bodies also sweep their boxes over the step's motion: Bullet's own pass handles them.
std::unique_ptr<BoxMemo>* MemoSlot(btCollisionObject& o) {
  if (o.getActivationState() != DISABLE_DEACTIVATION) return nullptr;
  if (btRigidBody::upcast(&o) && !o.isStaticOrKinematicObject()) return nullptr;
  Record* r = PhysicsWorld::RecordOf(&o);
  return r ? &r->box : nullptr;
}

bool Unchanged(const BoxMemo& m, const btCollisionObject& o) {
  const btCollisionShape* shape = o.getCollisionShape();
  return m.proxy && m.proxy == o.getBroadphaseHandle() && m.shape == shape && m.shapeRevision == ShapeRevision(shape) &&
         std::memcmp(&m.threshold, &gContactBreakingThreshold, sizeof(btScalar)) == 0 &&
         (m.revision == o.getUpdateRevisionInternal() || m.pose == PoseBits(o.getWorldTransform()));
}

// The box Bullet's pass computes for such an object; kept only when the broadphase holds it
// (Bullet leaves a box it finds absurdly large out).
void Remember(BoxMemo& m, const btCollisionObject& o) {
  m.proxy = nullptr;
  const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  if (!proxy) return;
  btVector3 mn, mx;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  mn -= threshold;
  mx += threshold;
  const btVector3 size = mx - mn;
  const btScalar small = 5e5f;
  if (!(size.x() < small && size.y() < small && size.z() < small)) return;
  if (!SameXyz(proxy->m_aabbMin, mn) || !SameXyz(proxy->m_aabbMax, mx)) return;
  m.proxy = proxy;
  m.shape = o.getCollisionShape();
  m.shapeRevision = ShapeRevision(m.shape);
  m.threshold = gContactBreakingThreshold;
  m.revision = o.getUpdateRevisionInternal();
  m.pose = PoseBits(o.getWorldTransform());
  m.min = mn;
  m.max = mx;
}

void Unlink(btDbvtProxy* p, btDbvtProxy*& list) {
  if (p->links[0]) {
    p->links[0]->links[1] = p->links[1];
  } else {
    list = p->links[1];
  }
  if (p->links[1]) p->links[1]->links[0] = p->links[0];
}

void PushFront(btDbvtProxy* p, btDbvtProxy*& list) {
  p->links[0] = nullptr;
  p->links[1] = list;
  if (list) list->links[0] = p;
  list = p;
}

// What the broadphase does when given the box its proxy already holds (its leaf, always grown
// around the last box given, holds it too): no tree change, no pair search, the proxy to the
// front of the current stage.
bool Touch(btDbvtBroadphase& bp, const BoxMemo& m) {
  auto* p = static_cast<btDbvtProxy*>(const_cast<btBroadphaseProxy*>(m.proxy));
  if (p->stage == btDbvtBroadphase::STAGECOUNT) return false;
  if (!SameXyz(p->m_aabbMin, m.min) || !SameXyz(p->m_aabbMax, m.max)) return false;
  ++bp.m_updates_call;
  Unlink(p, bp.m_stageRoots[p->stage]);
  p->stage = bp.m_stageCurrent;
  PushFront(p, bp.m_stageRoots[bp.m_stageCurrent]);
  return true;
}

// Nothing wakes a static collider (Bullet's own wakes pass over them, and ours reach only bodies),
// so one asleep is left out of the pass for as long as it stays in the world. Bodies are not
// scenery, even kinematic ones, which Bullet also flags static.
bool StillScenery(const btCollisionObject& o) {
  return o.getInternalType() == btCollisionObject::CO_COLLISION_OBJECT && o.isStaticObject() &&
         !o.isKinematicObject() && o.getActivationState() == ISLAND_SLEEPING;
}

}  // namespace

void StepWorld::updateAabbs() {
  auto& bp = static_cast<btDbvtBroadphase&>(*getBroadphase());
  if (boxedStale_) {
    boxed_.resize(0);
    for (int i = 0; i < m_collisionObjects.size(); ++i)
      if (!StillScenery(*m_collisionObjects[i])) boxed_.push_back(m_collisionObjects[i]);
    boxedStale_ = false;
  }
  const btAlignedObjectArray<btCollisionObject*>& objects = m_forceUpdateAllAabbs ? m_collisionObjects : boxed_;
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
    std::unique_ptr<BoxMemo>* memo = MemoSlot(*o);
    if (memo && *memo && Unchanged(**memo, *o) && Touch(bp, **memo)) {
      (*memo)->revision = o->getUpdateRevisionInternal();
      continue;
    }
    updateSingleAabb(o);
    if (memo) {
      if (!*memo) *memo = std::make_unique<BoxMemo>();
      Remember(**memo, *o);
    }
  }
}

// Bullet's pass works the velocities out from the pose at the last pass and the pose now, then
// makes the pose now the last one. A body whose two poses were the same gets velocities that
// depend on that pose and the step alone, so they are remembered for the passes that follow.
void StepWorld::saveKinematicState(btScalar timeStep) {
  if (motionsStale_) {
    motions_.clear();
    for (int i = 0; i < bodies_.size(); ++i) motions_.push_back(MotionMemo{bodies_[i]});
    motionsStale_ = false;
  }
  for (MotionMemo& m : motions_) {
    btRigidBody& body = *m.body;
    if (!body.isKinematicObject() || body.getActivationState() == ISLAND_SLEEPING) continue;
    if (Holds(m, body, timeStep)) continue;
    const bool still = Same(body.getWorldTransform(), body.getInterpolationWorldTransform());
    body.saveKinematicState(timeStep);
    m.valid = still && timeStep != 0 && !body.getMotionState();
    if (!m.valid) continue;
    m.step = timeStep;
    m.pose = body.getWorldTransform();
    m.velocities[0] = body.getLinearVelocity();
    m.velocities[1] = body.getAngularVelocity();
    m.velocities[2] = body.getInterpolationLinearVelocity();
    m.velocities[3] = body.getInterpolationAngularVelocity();
  }
}

// Bullet damps each dynamic body's velocities and predicts its pose from them, asleep or not. A
// body at rest, whose damping leaves its velocities as they are, gets the same prediction from
// the same pose every step.
void StepWorld::predictUnconstraintMotion(btScalar timeStep) {
  if (restsStale_) {
    rests_.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) rests_.push_back(RestMemo{m_nonStaticRigidBodies[i]});
    restsStale_ = false;
  }
  for (RestMemo& m : rests_) {
    btRigidBody& body = *m.body;
    if (body.isStaticOrKinematicObject()) continue;
    if (Holds(m, body, timeStep)) continue;
    const btVector3 linear = body.getLinearVelocity(), angular = body.getAngularVelocity();
    body.applyDamping(timeStep);
    body.predictIntegratedTransform(timeStep, body.getInterpolationWorldTransform());
    m.valid = Same(linear, body.getLinearVelocity()) && Same(angular, body.getAngularVelocity());
    if (!m.valid) continue;
    m.step = timeStep;
    m.linearDamping = body.getLinearDamping();
    m.angularDamping = body.getAngularDamping();
    m.linear = linear;
    m.angular = angular;
    m.pose = body.getWorldTransform();
    m.predicted = body.getInterpolationWorldTransform();
  }
}

void StepWorld::addCollisionObject(btCollisionObject* o, int group, int mask) {
  btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
  boxedStale_ = islandObjectsStale_ = true;
}

void StepWorld::removeCollisionObject(btCollisionObject* o) {
  btDiscreteDynamicsWorld::removeCollisionObject(o);
  boxedStale_ = islandObjectsStale_ = true;
}

void StepWorld::addRigidBody(btRigidBody* body) {
  boxedStale_ = islandObjectsStale_ = motionsStale_ = restsStale_ = true;
  btDiscreteDynamicsWorld::addRigidBody(body);
  if (body->getBroadphaseHandle() && bodies_.findLinearSearch(body) == bodies_.size()) bodies_.push_back(body);
}

void StepWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  boxedStale_ = islandObjectsStale_ = motionsStale_ = restsStale_ = true;
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
  if (body->getBroadphaseHandle() && bodies_.findLinearSearch(body) == bodies_.size()) bodies_.push_back(body);
}

void StepWorld::removeRigidBody(btRigidBody* body) {
  boxedStale_ = islandObjectsStale_ = motionsStale_ = restsStale_ = true;
  bodies_.remove(body);
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

}  // namespace engine::detail
