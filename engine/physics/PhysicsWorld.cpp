// The physics world: Bullet objects for colliders, bodies and joints, built lazily from the
// components' lifecycle.
#include "engine/physics/detail/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/physics/CharacterJoint.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/scene/GameObject.h"

namespace engine::detail {

namespace {

float MinComponent(const btVector3& v) { return std::min({v.x(), v.y(), v.z()}); }

// Broadphase pairs: who may touch whom. Compound children are filtered per child below.
struct OverlapFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* r0 = PhysicsWorld::RecordOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    auto* r1 = PhysicsWorld::RecordOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!r0 || !r1 || r0 == r1) return false;
    BodyState* b0 = r0->body;
    BodyState* b1 = r1->body;
    if (b0 && b0 == b1) return false;  // parts of one body
    if (!b0 && !b1) return false;      // nothing moves on either side
    if ((r0->compound && r0->body->children.empty()) || (r1->compound && r1->body->children.empty())) return false;
    bool trigger0 = r0->single && r0->single->trigger;
    bool trigger1 = r1->single && r1->single->trigger;
    bool dynamic0 = b0 && !b0->kinematic;
    bool dynamic1 = b1 && !b1->kinematic;
    if (!trigger0 && !trigger1 && !dynamic0 && !dynamic1) return false;  // kinematic or static only
    if (r0->single && r1->single) return PhysicsWorld::Get().PairAllowed(*r0->single, *r1->single);
    return true;
  }
};

bool HearsTriggers(ColliderState& s) {
  return ReceiverHooks(s) & (BehaviourHooks::TriggerEnter | BehaviourHooks::TriggerStay | BehaviourHooks::TriggerExit);
}

bool RecordHearsTriggers(const Record& r) {
  if (r.single) return HearsTriggers(*r.single);
  if (r.compound && r.body)
    for (ColliderState* c : r.body->children)
      if (HearsTriggers(*c)) return true;
  return false;
}

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  PhysicsWorld::current()->TakeHeardStamp();
  PhysicsWorld::current()->NearPair(pair, dispatcher, info);
}

// Bullet's pass over the pairs hands each one, in the pair array's order, through a callback
// object to the near callback, and removes none (that callback keeps every pair). This one hands
// them to the world's pair callback straight; anything else goes Bullet's way.
class PairDispatcher final : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  void dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                 btDispatcher* dispatcher) override;
};

bool ChildShapesMayTouch(const btCollisionShape* a, const btCollisionShape* b) {
  auto* sa = static_cast<ColliderState*>(a->getUserPointer());
  auto* sb = static_cast<ColliderState*>(b->getUserPointer());
  if (!sa || !sb) return true;  // a query's own shape
  return PhysicsWorld::Get().PairAllowed(*sa, *sb);
}

btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * 0.5f;
}
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * 0.5f;
}

float ShapeVolume(const WorldShape& s) {
  switch (s.desc.kind) {
    case ShapeDesc::Kind::Box: {
      Vector3 h = s.boxHalfExtents();
      return 8 * h.x * h.y * h.z;
    }
    case ShapeDesc::Kind::Sphere: {
      float r = s.sphereRadius();
      return 4.18879f * r * r * r;
    }
    case ShapeDesc::Kind::Capsule: {
      float r = s.capsuleRadius();
      return 4.18879f * r * r * r + Mathf::PI * r * r * 2 * s.capsuleHalfSegment();
    }
    case ShapeDesc::Kind::Cylinder: {
      Vector3 h = s.boxHalfExtents();
      return Mathf::PI * h.x * h.x * 2 * h.y;
    }
    default: {
      Vector3 e = ShapeBounds(s).size();
      return e.x * e.y * e.z;
    }
  }
}

template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
  // Never destroyed: components may outlive every static at exit.
  static PhysicsWorld* world = new PhysicsWorld();
  return *world;
}

PhysicsWorld::PhysicsWorld() {
  current_ = this;
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<PairDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<StepWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     config_.get());
  dispatcher_->setNearCallback(NearCallback);
  filter_ = std::make_unique<OverlapFilter>();
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  // Still objects keep their boxes until we move them.
  world_->setForceUpdateAllAabbs(false);
  world_->setGravity(btVector3(0, 0, 0));  // each body carries its own
  gCompoundChildShapePairCallback = ChildShapesMayTouch;
  gCompoundCompoundChildShapePairCallback = ChildShapesMayTouch;
  gCalculateCombinedRestitutionCallback = AverageRestitution;
  gCalculateCombinedFrictionCallback = AverageFriction;
}

namespace {

void PoseBits(const btTransform& t, std::array<std::uint32_t, 12>& out) {
  float values[12];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) values[r * 3 + c] = t.getBasis()[r][c];
    values[9 + r] = t.getOrigin()[r];
  }
  std::memcpy(out.data(), values, sizeof values);
}

bool IsDynamic(const btCollisionObject& o) {
  const btRigidBody* rb = btRigidBody::upcast(&o);
  return rb && !rb->isStaticOrKinematicObject();
}

}  // namespace

void PhysicsWorld::StillSideOf(const btCollisionObject& o, StillSide& out) {
  out.shape = o.getCollisionShape();
  // Bullet moves dynamic bodies without bumping their revision, and a pose written back to
  // one bumps it without a move: the pose itself must stand, to the bit (a body asleep keeps it).
  out.dynamic = IsDynamic(o);
  out.revision = out.dynamic ? 0 : o.getUpdateRevisionInternal();
  out.pose = {};
  if (out.dynamic) PoseBits(o.getWorldTransform(), out.pose);
  out.shapeRevision = 0;
  out.childPoses = 0;
  out.compound = false;
  if (const Record* r = RecordOf(&o); r && r->compound && r->body && r->body->compound) {
    out.compound = true;
    out.shapeRevision = r->body->compound->getUpdateRevision();
    out.childPoses = r->body->childPoses;
  }
}

// StillSideOf(o) == was, read in place and given up at the first difference. Whether a side is
// dynamic stays for its pair's life (switching rebuilds the body, which ends its pairs). So does
// whether it is a body's compound: an object's record is made with it and kept, and a body in the
// world always has its compound. A single object that is not dynamic, the most common side, needs
// its shape and revision alone.
inline bool PhysicsWorld::StillSideIs(const btCollisionObject& o, const StillSide& was) {
  if (was.shape != o.getCollisionShape()) return false;
  if (!was.dynamic && !was.compound) return !IsDynamic(o) && was.revision == o.getUpdateRevisionInternal();
  return StillSideIsSlow(o, was);
}

bool PhysicsWorld::StillSideIsSlow(const btCollisionObject& o, const StillSide& was) {
  if (was.dynamic) {
    if (!IsDynamic(o)) return false;
    std::array<std::uint32_t, 12> pose;
    PoseBits(o.getWorldTransform(), pose);
    if (pose != was.pose) return false;
  } else if (IsDynamic(o) || was.revision != o.getUpdateRevisionInternal()) {
    return false;
  }
  int shapeRevision = 0;
  std::uint32_t childPoses = 0;
  if (const Record* r = RecordOf(&o); r && r->compound && r->body && r->body->compound) {
    shapeRevision = r->body->compound->getUpdateRevision();
    childPoses = r->body->childPoses;
  }
  return was.shapeRevision == shapeRevision && was.childPoses == childPoses;
}

// Runs at every physics step for every pair; the rarer paths sit in functions of their own.
void PhysicsWorld::NearPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const auto place = reinterpret_cast<std::uintptr_t>(pair.m_internalInfo1);
  if (place == kSolidPair) return NearSolidPair(pair, dispatcher, info);
  PairMemo* memo = place - 1 < pairMemos_.size() ? &pairMemos_[place - 1] : nullptr;  // 0 wraps round
  if (!memo || memo->proxy0 != pair.m_pProxy0 || memo->proxy1 != pair.m_pProxy1) {
    memo = FirstNear(pair, dispatcher, info);
    if (!memo) return;
  }
  PairMemo& m = *memo;
  m.seen = stepIndex_;
  if (m.heardAt != heardStamp_) ReadHeard(m);
  if (!m.heard) {
    if (!m.clearedValid || m.cleared != pair.m_algorithm) ClearManifolds(m, pair);
    return;
  }
  m.clearedValid = false;
  if (m.step + 1 == stepIndex_ && pair.m_algorithm && m.algorithm == pair.m_algorithm &&
      StillSideIs(*m.object0, m.side0) && StillSideIs(*m.object1, m.side1)) {
    m.step = stepIndex_;
    return;
  }
  NearTriggerPair(m, pair, dispatcher, info);
}

void PairDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                               btDispatcher* dispatcher) {
  PhysicsWorld* world = PhysicsWorld::current();
  if (!world || info.m_deterministicOverlappingPairs || getNearCallback() != NearCallback ||
      !dynamic_cast<btHashedOverlappingPairCache*>(cache)) {
    btCollisionDispatcher::dispatchAllCollisionPairs(cache, info, dispatcher);
    return;
  }
  // Neither the narrow phases nor the callback add or remove a broadphase pair.
  world->TakeHeardStamp();
  btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
  const int n = pairs.size();
  btBroadphasePair* at = n ? &pairs[0] : nullptr;
  for (int i = 0; i < n; ++i) world->NearPair(at[i], *this, info);
}

inline void PhysicsWorld::NearSolidPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                        const btDispatcherInfo& info) {
  // Bullet's own test before it builds anything: two sides at rest have nothing to find.
  auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!o0->isActive() && !o1->isActive()) return;
  NearSolidNarrow(pair, dispatcher, info);
}

void PhysicsWorld::NearSolidNarrow(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                   const btDispatcherInfo& info) {
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// A pair without a slot: a solid one is marked and passed on (null); a trigger one gets its slot.
PhysicsWorld::PairMemo* PhysicsWorld::FirstNear(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                                const btDispatcherInfo& info) {
  // Triggers are single colliders, and a collider's trigger flag changing rebuilds its object.
  auto* r0 = RecordOf(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject));
  auto* r1 = RecordOf(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject));
  const bool trigger = (r0 && r0->single && r0->single->trigger) || (r1 && r1->single && r1->single->trigger);
  if (!trigger) {
    pair.m_internalInfo1 = reinterpret_cast<void*>(kSolidPair);
    NearSolidPair(pair, dispatcher, info);
    return nullptr;
  }
  std::size_t place = pairMemos_.size();
  if (!freePairMemos_.empty()) {
    place = freePairMemos_.back();
    freePairMemos_.pop_back();
  } else {
    pairMemos_.emplace_back();
  }
  PairMemo& m = pairMemos_[place];
  m = PairMemo{};
  m.proxy0 = pair.m_pProxy0;
  m.proxy1 = pair.m_pProxy1;
  m.object0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  m.object1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  m.heardAt = 0;
  pair.m_internalInfo1 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(place + 1));
  return &m;
}

// Who hears a trigger changes only with components or with colliders joining or leaving bodies.
// Both stamps only ever grow, so a pair read under other stamps than the last pass's was read
// before that pass's stamp was bumped.
void PhysicsWorld::TakeHeardStamp() {
  if (heardComponents_ == GameObject::componentsStamp() && heardLinks_ == bodyLinks_) return;
  heardComponents_ = GameObject::componentsStamp();
  heardLinks_ = bodyLinks_;
  ++heardStamp_;
}

void PhysicsWorld::ReadHeard(PairMemo& m) {
  const Record* r0 = RecordOf(m.object0);
  const Record* r1 = RecordOf(m.object1);
  m.heard = !r0 || !r1 || RecordHearsTriggers(*r0) || RecordHearsTriggers(*r1);
  m.heardAt = heardStamp_;
}

// A trigger pair makes no contact response: with nobody to tell, its narrow phase would compute
// points nobody reads. Its old points are dropped so that a listener added later starts afresh;
// only a narrow phase could give them back.
void PhysicsWorld::ClearManifolds(PairMemo& m, btBroadphasePair& pair) {
  if (pair.m_algorithm) {
    static btManifoldArray manifolds;
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
  }
  m.clearedValid = true;
  m.cleared = pair.m_algorithm;
}

void PhysicsWorld::NearTriggerPair(PairMemo& m, btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                   const btDispatcherInfo& info) {
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  if (!pair.m_algorithm) {
    m.step = 0;
    m.algorithm = nullptr;
    return;
  }
  m.step = stepIndex_;
  m.algorithm = pair.m_algorithm;
  StillSideOf(*m.object0, m.side0);
  StillSideOf(*m.object1, m.side1);
}

void PhysicsWorld::ForgetOldStillPairs() {
  // Every pair comes to the callback at every step: a slot missed by the last one has lost its pair.
  for (std::size_t i = 0; i < pairMemos_.size(); ++i) {
    PairMemo& m = pairMemos_[i];
    if (m.proxy0 && m.seen < stepIndex_) {
      m.proxy0 = m.proxy1 = nullptr;
      freePairMemos_.push_back(static_cast<std::uint32_t>(i));
    }
  }
}

std::uint8_t ReadReceiverHooks(ColliderState& s) {
  auto add = [](const GameObject& g, std::uint8_t& mask) {
    for (auto& comp : g.components())
      if (Behaviour* b = comp->AsBehaviour())
        for (std::uint8_t hook : {BehaviourHooks::TriggerEnter, BehaviourHooks::TriggerStay, BehaviourHooks::TriggerExit,
                                  BehaviourHooks::CollisionEnter})
          if (b->Overrides(hook)) mask |= hook;
  };
  std::uint8_t mask = 0;
  const GameObject& own = s.collider->gameObject();
  add(own, mask);
  if (s.body && &s.body->rigidbody->gameObject() != &own) add(s.body->rigidbody->gameObject(), mask);
  s.receiverHooks = mask;
  s.receiversStamp = GameObject::componentsStamp();
  s.receiversBody = s.body;
  return mask;
}

ColliderState* PhysicsWorld::StateOf(const Collider& c) const { return c.state_.get(); }
BodyState* PhysicsWorld::StateOf(const Rigidbody& r) const { return r.state_.get(); }

ColliderState* PhysicsWorld::Resolve(const btCollisionObject* o, int childIndex) {
  Record* r = o ? RecordOf(o) : nullptr;
  if (!r) return nullptr;
  if (r->single) return r->single;
  if (r->compound && r->body && childIndex >= 0 && childIndex < static_cast<int>(r->body->children.size()))
    return r->body->children[static_cast<std::size_t>(childIndex)];
  return nullptr;
}

void PhysicsWorld::ColliderEnabled(Collider& c) {
  if (!c.state_) {
    c.state_ = std::make_unique<ColliderState>();
    c.state_->collider = &c;
  }
  ColliderState& s = *c.state_;
  if (s.listIndex != SIZE_MAX) return;
  ++s.epoch;  // a new stay in the world: touching pairs start over
  s.listIndex = colliders_.size();
  colliders_.push_back(&s);
  layerIndex_.Add(s);
  Queue(s);
}

void PhysicsWorld::ColliderDisabled(Collider& c) {
  ColliderState* s = c.state_.get();
  if (!s || s->listIndex == SIZE_MAX) return;
  Detach(*s);
  ColliderState* last = colliders_.back();
  colliders_[s->listIndex] = last;
  last->listIndex = s->listIndex;
  colliders_.pop_back();
  s->listIndex = SIZE_MAX;
  layerIndex_.Remove(*s);
  if (s->pending) EraseValue(pendingColliders_, s);
  s->pending = false;
}

void PhysicsWorld::ColliderDestroyed(const Collider& c) {
  if (ignoredPairs_.empty()) return;
  std::erase_if(ignoredPairs_, [id = c.id()](const PairKey& k) { return k.a == id || k.b == id; });
}

void PhysicsWorld::ShapeChanged(Collider& c) {
  ColliderState* s = c.state_.get();
  if (!s || s->listIndex == SIZE_MAX) return;
  Detach(*s);
  Queue(*s);
}

void PhysicsWorld::BodyEnabled(Rigidbody& r) {
  if (!r.state_) {
    r.state_ = std::make_unique<BodyState>();
    r.state_->rigidbody = &r;
    r.state_->record.body = r.state_.get();
    r.state_->record.compound = true;
  }
  BodyState& b = *r.state_;
  if (b.listIndex != SIZE_MAX) return;
  b.listIndex = bodies_.size();
  bodies_.push_back(&b);
  Queue(b);
  bodyOrderDirty_ = true;
  // Colliders below that belonged to no body or to one further up now belong to this one.
  for (Collider* c : r.gameObject().GetComponentsInChildren<Collider>(true)) {
    ColliderState* s = c->state_.get();
    if (s && s->inWorld && s->body != &b && FindBody(*c) == &b) {
      Detach(*s);
      Queue(*s);
    }
  }
}

void PhysicsWorld::BodyDisabled(Rigidbody& r) {
  BodyState* b = r.state_.get();
  if (!b || b->listIndex == SIZE_MAX) return;
  RemoveBody(*b);
  // Its colliders find another home at the next flush (or leave with their object).
  auto children = b->children;
  auto attached = b->attached;
  for (ColliderState* s : children) {
    s->inWorld = false;
    s->body = nullptr;
    ++bodyLinks_;
    s->childIndex = -1;
    s->shape.reset();
    s->mesh.reset();
    Queue(*s);
  }
  for (ColliderState* s : attached) {
    Detach(*s);
    Queue(*s);
  }
  b->children.clear();
  b->attached.clear();
  if (b->rb) {
    r.velocity_ = FromBt(b->rb->getLinearVelocity());
    r.angularVelocity_ = FromBt(b->rb->getAngularVelocity());
  }
  b->rb.reset();
  b->compound.reset();
  b->placeholder.reset();
  BodyState* last = bodies_.back();
  bodies_[b->listIndex] = last;
  last->listIndex = b->listIndex;
  bodies_.pop_back();
  b->listIndex = SIZE_MAX;
  if (b->pending) EraseValue(pendingBodies_, b);
  b->pending = false;
  EraseValue(writeOrder_, b);
  bodyOrderDirty_ = true;
}

void PhysicsWorld::JointEnabled(CharacterJoint& j) {
  if (!j.state_) {
    j.state_ = std::make_unique<JointState>();
    j.state_->joint = &j;
  }
  JointState& s = *j.state_;
  if (s.listIndex != SIZE_MAX) return;
  s.listIndex = joints_.size();
  joints_.push_back(&s);
}

void PhysicsWorld::JointDisabled(CharacterJoint& j) {
  JointState* s = j.state_.get();
  if (!s || s->listIndex == SIZE_MAX) return;
  if (s->constraint) world_->removeConstraint(s->constraint.get());
  s->constraint.reset();
  s->a = s->b = nullptr;
  JointState* last = joints_.back();
  joints_[s->listIndex] = last;
  last->listIndex = s->listIndex;
  joints_.pop_back();
  s->listIndex = SIZE_MAX;
}

btRigidBody* PhysicsWorld::LiveBody(const Rigidbody& r) {
  BodyState* b = r.state_.get();
  if (!b || b->listIndex == SIZE_MAX) return nullptr;
  if (b->pending || b->rebuild) ProcessPending();
  return b->inWorld ? b->rb.get() : nullptr;
}

void PhysicsWorld::Queue(ColliderState& s) {
  if (s.pending) return;
  s.pending = true;
  pendingColliders_.push_back(&s);
}

void PhysicsWorld::Queue(BodyState& b) {
  if (b.pending) return;
  b.pending = true;
  pendingBodies_.push_back(&b);
}

BodyState* PhysicsWorld::FindBody(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (auto& comp : t->gameObject().components())
      if (auto* r = dynamic_cast<Rigidbody*>(comp.get()); r && r->state_ && r->state_->listIndex != SIZE_MAX)
        return r->state_.get();
  return nullptr;
}

void PhysicsWorld::ProcessPending() {
  if (pendingBodies_.empty() && pendingColliders_.empty() && !rebuildWaiting_) return;
  // Bodies first so that colliders can join them; settle in a few rounds at most.
  for (int round = 0; round < 4 && (!pendingBodies_.empty() || !pendingColliders_.empty()); ++round) {
    auto bodies = std::move(pendingBodies_);
    pendingBodies_.clear();
    for (BodyState* b : bodies) {
      b->pending = false;
      if (b->listIndex == SIZE_MAX) continue;
      if (!b->rb) {
        b->compound = std::make_unique<btCompoundShape>(true, 0);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b->compound.get());
        b->rb = std::make_unique<btRigidBody>(info);
        b->rb->setUserPointer(&b->record);
        b->rb->setLinearVelocity(ToBt(b->rigidbody->velocity_));
        b->rb->setAngularVelocity(ToBt(b->rigidbody->angularVelocity_));
      }
      b->rebuild = rebuildWaiting_ = true;
    }
    auto colliders = std::move(pendingColliders_);
    pendingColliders_.clear();
    for (ColliderState* s : colliders) {
      s->pending = false;
      if (s->listIndex != SIZE_MAX && !s->inWorld) Attach(*s);
    }
  }
  rebuildWaiting_ = false;  // set again by a rebuild that has to wait
  for (BodyState* b : bodies_)
    if (b->rebuild) RebuildBody(*b);
  // A scene's worth of new objects: rebuild the broadphase trees at once rather than over time.
  const int objects = world_->getNumCollisionObjects();
  if (objects - objectsAtOptimize_ > 64 || objects < objectsAtOptimize_ / 2) {
    broadphase_->optimize();
    objectsAtOptimize_ = objects;
  }
}

void PhysicsWorld::Attach(ColliderState& s) {
  Collider& c = *s.collider;
  if (c.destroyPending()) return;
  BodyState* body = FindBody(c);
  ShapeDesc desc;
  c.GetShape(desc);
  s.trigger = c.isTrigger;
  s.layer = c.gameObject().layer();
  bool kinematic = body && body->rigidbody->isKinematic;
  if (body && !s.trigger && (desc.convex() || !kinematic)) {
    BuildShape(s, true);
    if (!s.shape) return;
    s.body = body;
    ++bodyLinks_;
    s.childIndex = static_cast<int>(body->children.size());
    body->children.push_back(&s);
    body->rebuild = rebuildWaiting_ = true;
    s.inWorld = true;
    s.pose.Capture(&c.transform(), &body->rigidbody->transform());
  } else {
    BuildShape(s, false);
    if (!s.shape) return;
    AddSingle(s, body);
    s.pose.Capture(&c.transform(), nullptr);
  }
  s.seen = Transform::changeStamp();
}

void PhysicsWorld::Detach(ColliderState& s) {
  if (!s.inWorld) return;
  if (s.childIndex >= 0 && s.body) {
    BodyState& b = *s.body;
    RemoveBody(b);
    EraseValue(b.children, &s);
    b.rebuild = rebuildWaiting_ = true;
  } else {
    RemoveSingle(s);
  }
  s.inWorld = false;
  s.body = nullptr;
  ++bodyLinks_;
  s.childIndex = -1;
  s.shape.reset();
  s.mesh.reset();
}

void PhysicsWorld::AddSingle(ColliderState& s, BodyState* body) {
  s.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *s.object;
  o.setCollisionShape(s.shape.get());
  s.record = Record{&s, body, false};
  o.setUserPointer(&s.record);
  o.setFriction(s.collider->friction);
  o.setRestitution(s.collider->bounciness);
  int flags = s.trigger || body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  // Triggers and things carried by bodies are always checked; still scenery sleeps.
  o.forceActivationState(s.trigger || body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  if (Finite(s.built.position) && Finite(s.built.rotation))
    o.setWorldTransform(ToBt(s.built.position, Quaternion::Normalize(s.built.rotation)));
  world_->addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  ++worldObjects_;
  s.body = body;
  ++bodyLinks_;
  s.childIndex = -1;
  s.inWorld = true;
  if (body) body->attached.push_back(&s);
}

void PhysicsWorld::RemoveSingle(ColliderState& s) {
  if (s.object) {
    if (!s.trigger && !s.body) WakeAround(*s.object);
    world_->removeCollisionObject(s.object.get());
    ++worldObjects_;
    s.object.reset();
  }
  if (s.body) EraseValue(s.body->attached, &s);
  s.record = Record{};
}

void PhysicsWorld::RemoveBody(BodyState& b) {
  ReleaseJointsOf(b);
  b.record.box.reset();
  if (b.inWorld && b.rb) {
    b.rb->activate(true);
    WakeAround(*b.rb);
    world_->removeRigidBody(b.rb.get());
    ++worldObjects_;
  }
  b.inWorld = false;
  if (b.compound)
    while (b.compound->getNumChildShapes() > 0)
      b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
  b.rebuild = rebuildWaiting_ = true;
}

btTransform PhysicsWorld::BodyPoseFromTransform(const BodyState& b) const {
  const Transform& t = b.rigidbody->transform();
  return ToBt(Bounded(t.position(), kMaxCoordinate), Quaternion::Normalize(t.rotation())) *
         btTransform(btQuaternion::getIdentity(), ToBt(b.comLocal));
}

void PhysicsWorld::RebuildBody(BodyState& b) {
  if (b.inWorld) RemoveBody(b);
  b.record.box.reset();
  b.rebuild = false;
  if (!b.rb || b.listIndex == SIZE_MAX) return;
  Rigidbody& r = *b.rigidbody;
  const Transform& t = r.transform();
  Vector3 pos = Bounded(t.position(), kMaxCoordinate);
  Quaternion rot = Quaternion::Normalize(t.rotation());
  if (!Finite(pos) || !Finite(rot)) {
    b.rebuild = rebuildWaiting_ = true;  // tried again at the next flush
    return;
  }
  Quaternion inv = Quaternion::Inverse(rot);

  // Centre of mass: the children's centres weighted by volume.
  Vector3 com;
  float volume = 0, friction = 0, bounciness = 0;
  for (ColliderState* c : b.children) {
    float v = std::max(ShapeVolume(c->built), 1e-9f);
    com += inv * (c->built.position - pos) * v;
    volume += v;
    friction += c->collider->friction;
    bounciness += c->collider->bounciness;
  }
  if (volume > 0) com /= volume;
  b.comLocal = com;
  b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
  for (std::size_t i = 0; i < b.children.size(); ++i) {
    ColliderState* c = b.children[i];
    c->childIndex = static_cast<int>(i);
    btTransform local = ToBt(inv * (c->built.position - pos) - com, Quaternion::Normalize(inv * c->built.rotation));
    b.compound->addChildShape(local, c->shape.get());
  }
  if (b.children.empty()) {
    if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.05f);
    b.compound->addChildShape(btTransform::getIdentity(), b.placeholder.get());
  }
  b.rb->setCollisionShape(b.compound.get());
  const std::size_t n = std::max<std::size_t>(b.children.size(), 1);
  b.rb->setFriction(b.children.empty() ? 0.6f : friction / n);
  b.rb->setRestitution(b.children.empty() ? 0.0f : bounciness / n);

  b.kinematic = r.isKinematic;
  int flags = b.rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b.rb->setCollisionFlags(flags);
  b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // Forget what was applied so that every setting goes to the new body below.
  b.mass = b.drag = b.angularDrag = b.dampingStep = -1;
  b.constraints = static_cast<RigidbodyConstraints>(-1);
  b.gravity = Vector3(NAN, NAN, NAN);
  btTransform pose = BodyPoseFromTransform(b);
  b.rb->setWorldTransform(pose);
  b.rb->setInterpolationWorldTransform(pose);
  b.lastWritten = pose;
  ApplySettings(b, stepDt_);
  if (b.kinematic) {
    b.rb->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    b.rb->forceActivationState(ACTIVE_TAG);
    b.rb->setDeactivationTime(0);
  }
  b.rb->setSleepingThresholds(0.2f, 0.5f);
  // Sweep fast small bodies so they don't pass through walls between steps.
  btVector3 mn, mx;
  b.compound->getAabb(btTransform::getIdentity(), mn, mx);
  float size = MinComponent(mx - mn);
  b.rb->setCcdMotionThreshold(b.kinematic ? 0 : size * 0.5f);
  b.rb->setCcdSweptSphereRadius(size * 0.4f);
  world_->addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  ++worldObjects_;
  b.inWorld = true;
  static std::uint64_t serials = 0;
  b.serial = ++serials;
  b.pose.Capture(&t, nullptr);
  b.seen = Transform::changeStamp();
  int depth = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
  b.depth = depth;
  bodyOrderDirty_ = true;
}

void PhysicsWorld::ApplySettings(BodyState& b, float dt) {
  Rigidbody& r = *b.rigidbody;
  btRigidBody& rb = *b.rb;
  if (r.isKinematic != b.kinematic) {
    // Switching changes what the body may carry (meshes) and how it pairs: rebuild it all.
    auto children = b.children;
    auto attached = b.attached;
    for (ColliderState* s : children) {
      Detach(*s);
      Queue(*s);
    }
    for (ColliderState* s : attached) {
      Detach(*s);
      Queue(*s);
    }
    RemoveBody(b);
    return;
  }
  float mass = std::max(std::isfinite(r.mass) ? r.mass : 1.0f, 1e-4f);
  if (mass != b.mass) {
    b.mass = mass;
    if (b.kinematic) {
      rb.setMassProps(0, btVector3(0, 0, 0));
    } else {
      btVector3 inertia(0, 0, 0);
      b.compound->calculateLocalInertia(mass, inertia);
      rb.setMassProps(mass, inertia);
    }
    rb.updateInertiaTensor();
  }
  if (r.drag != b.drag || r.angularDrag != b.angularDrag || dt != b.dampingStep) {
    b.drag = r.drag;
    b.angularDrag = r.angularDrag;
    b.dampingStep = dt;
    // Bullet damps by (1 - d)^dt; this matches v / (1 + drag dt) per step.
    auto damping = [dt](float drag) {
      if (!(drag > 0) || !(dt > 0)) return 0.0f;
      return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
    };
    rb.setDamping(damping(r.drag), damping(r.angularDrag));
  }
  if (r.constraints != b.constraints) {
    b.constraints = r.constraints;
    using C = RigidbodyConstraints;
    auto keep = [&](C flag) { return HasFlag(r.constraints, flag) ? 0.0f : 1.0f; };
    rb.setLinearFactor(btVector3(keep(C::FreezePositionX), keep(C::FreezePositionY), keep(C::FreezePositionZ)));
    rb.setAngularFactor(btVector3(keep(C::FreezeRotationX), keep(C::FreezeRotationY), keep(C::FreezeRotationZ)));
  }
  Vector3 g = r.useGravity && !b.kinematic ? Physics::gravity : Vector3::zero;
  if (!SameBits(g, b.gravity) || r.useGravity != b.useGravity) {
    b.gravity = g;
    b.useGravity = r.useGravity;
    rb.setGravity(ToBt(g));
    if (!b.kinematic && g.sqrMagnitude() > 0) rb.activate(true);
  }
}

void PhysicsWorld::RefreshPairs(ColliderState& s) {
  if (!s.inWorld) return;
  btCollisionObject* o = s.childIndex >= 0 && s.body ? static_cast<btCollisionObject*>(s.body->rb.get())
                                                     : s.object.get();
  if (o && o->getBroadphaseHandle()) world_->refreshBroadphaseProxy(o);
  if (Record* r = o ? RecordOf(o) : nullptr) r->box.reset();
}

}  // namespace engine::detail
