// Keeping the physics world in step with transforms, and stepping it: poses read before steps and
// queries, motion requests applied, dynamic poses written back.
#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace engine::detail {

namespace {

// Above this many bodies, waking walks the broadphase trees instead.
constexpr std::size_t kFewBodies = 256;

// How far ahead the full pass fetches.
constexpr std::size_t kPrefetchAhead = 8;

// The lines of a collider's state that the full pass reads for one that neither moved nor changed:
// its head (the component, whether in the world) and its flag, shape memo and pass mark.
void PrefetchChecked(const ColliderState& s) {
  __builtin_prefetch(&s.inWorld);
  __builtin_prefetch(&s.movedPass);
}

// A component's first three lines: the destroy flag, the trigger flag and the shape fields lie
// there for every collider class.
void PrefetchComponent(const Collider* c) {
  const char* p = reinterpret_cast<const char*>(c);
  __builtin_prefetch(p);
  __builtin_prefetch(p + 64);
  __builtin_prefetch(p + 128);
}

struct WakeCallback final : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (auto* rb = btRigidBody::upcast(o); rb && !rb->isStaticOrKinematicObject()) rb->activate(true);
    return true;
  }
};

}  // namespace

// Only dynamic bodies wake, and there are few of them (the rest of the world is scenery): testing
// each one's leaf in the broadphase trees finds what the trees' walk would, without the walk.
void PhysicsWorld::WakeAround(const btCollisionObject& o, const btDbvtVolume* before) {
  const btBroadphaseProxy* handle = o.getBroadphaseHandle();
  if (!handle) return;
  if (bodies_.size() > kFewBodies) {
    WakeCallback wake;
    if (before) broadphase_->aabbTest(before->Mins(), before->Maxs(), wake);
    broadphase_->aabbTest(handle->m_aabbMin, handle->m_aabbMax, wake);
    return;
  }
  const btDbvtVolume bounds = btDbvtVolume::FromMM(handle->m_aabbMin, handle->m_aabbMax);
  // A dynamic body with a proxy is in the world, and was not static when it joined it (its
  // mass is never zero): it is on Bullet's list of the world's moving bodies, which leaves out
  // the many kinematic ones.
  const btAlignedObjectArray<btRigidBody*>& moving = world_->getNonStaticRigidBodies();
  for (int i = 0; i < moving.size(); ++i) {
    btRigidBody* rb = moving[i];
    if (!rb || rb->isStaticOrKinematicObject()) continue;
    auto* proxy = static_cast<const btDbvtProxy*>(rb->getBroadphaseHandle());
    if (!proxy) continue;
    if (Intersect(proxy->leaf->volume, bounds) || (before && Intersect(proxy->leaf->volume, *before)))
      rb->activate(true);
  }
}

// Waking only sets flags that neither the move nor its pair search reads, and moving this one
// object changes no other leaf: one wake after the move, for the old box and the new, wakes
// exactly what one before and one after would.
void PhysicsWorld::SetSinglePose(ColliderState& s) {
  btCollisionObject& o = *s.object;
  if (!Finite(s.built.position) || !Finite(s.built.rotation)) return;
  const bool still = !s.trigger && !s.body;
  const btBroadphaseProxy* handle = o.getBroadphaseHandle();
  const btDbvtVolume before = handle ? btDbvtVolume::FromMM(handle->m_aabbMin, handle->m_aabbMax) : btDbvtVolume();
  o.setWorldTransform(ToBt(s.built.position, Quaternion::Normalize(s.built.rotation)));
  world_->updateSingleAabb(&o);
  if (still) rayCandidates_.Moved(s.indexLayer);
  if (still) WakeAround(o, handle ? &before : nullptr);
}

// ShapeIs reads nothing but the named fields and what was built, so bytes equal to those of a
// true answer give it again.
[[gnu::always_inline]] inline bool PhysicsWorld::Unchanged(ColliderState& s, bool layers) {
  const Collider& c = *s.collider;
  if (c.destroyPending() || c.isTrigger != s.trigger || (layers && c.gameObject().layer() != s.layer)) return false;
  const unsigned char* fields = reinterpret_cast<const unsigned char*>(&c) + c.shapeFieldsOffset_;
  if (s.shapeFields.Holds(fields, c.shapeFieldsBytes_)) return true;
  return ShapeAsBuilt(s);
}

bool PhysicsWorld::ShapeAsBuilt(ColliderState& s) {
  const Collider& c = *s.collider;
  if (!c.ShapeIs(s.built.desc)) return false;
  // Once the fields did not suffice for this build, the check asks the collider every time: not
  // learning them is always sound.
  if (c.shapeFieldsBytes_ == 0 || s.shapeFields.bytes == ShapeFieldMemo::kNotEnough) return true;
  if (c.ShapeFieldsSuffice()) {
    s.shapeFields.Take(reinterpret_cast<const unsigned char*>(&c) + c.shapeFieldsOffset_, c.shapeFieldsBytes_);
  } else {
    s.shapeFields.bytes = ShapeFieldMemo::kNotEnough;
  }
  return true;
}

bool PhysicsWorld::SyncCollider(ColliderState& s, bool full, bool layers, bool moved) {
  if (!s.inWorld) return false;
  Collider& c = *s.collider;
  if (full && !Unchanged(s, layers)) {
    const bool destroyed = c.destroyPending();
    Detach(s);
    if (!destroyed) Queue(s);
    return true;
  }
  if (!moved) return false;
  const Transform& t = c.transform();
  // The stamps say what may have moved (a moved body above a compound child counts, though the
  // child's place in the body stays); the bit-for-bit compare then says what did.
  if (!t.ChangedSince(s.seen)) return false;
  s.seen = Transform::changeStamp();
  const bool child = s.childIndex >= 0 && s.body;
  const Transform* stop = child ? &s.body->rigidbody->transform() : nullptr;
  if (!s.pose.Changed(&t, stop)) return false;
  if (s.pose.LinksChanged(&t, stop) && FindBody(c) != s.body) {
    Detach(s);
    Queue(s);
    return true;
  }
  WorldShape ws = MakeWorldShape(c);
  if (!SameBits(ws.scale, s.built.scale)) {
    Detach(s);
    Queue(s);
    return true;
  }
  s.built.position = ws.position;
  s.built.rotation = ws.rotation;
  s.pose.Capture(&t, stop);
  if (child) {
    BodyState& b = *s.body;
    if (!b.inWorld) return false;
    const Transform& bt = b.rigidbody->transform();
    Quaternion inv = Quaternion::Inverse(Quaternion::Normalize(bt.rotation()));
    btTransform local = ToBt(inv * (ws.position - Bounded(bt.position(), kMaxCoordinate)) - b.comLocal,
                             Quaternion::Normalize(inv * ws.rotation));
    b.compound->updateChildTransform(s.childIndex, local, true);
    ++b.childPoses;
    world_->updateSingleAabb(b.rb.get());
    if (!b.kinematic) b.rb->activate(true);
  } else {
    SetSinglePose(s);
  }
  return false;
}

namespace {

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }
bool Same(const Vector3& a, const Vector3& b) {
  return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z);
}

}  // namespace

// ApplySettings brings the Bullet body in line with the component's settings, the step and the
// gravity, changing nothing when they already are: given the same bits of all of them as at its
// last call on this build of the body, it would change nothing again.
inline bool PhysicsWorld::SettingsStand(const BodyState& b) const {
  const SettingsMemo& m = b.settingsSeen;
  const Rigidbody& r = *b.rigidbody;
  return m.serial == b.serial && m.serial != 0 && Bits(m.dt) == Bits(stepDt_) && Bits(m.mass) == Bits(r.mass) &&
         Bits(m.drag) == Bits(r.drag) && Bits(m.angularDrag) == Bits(r.angularDrag) && m.useGravity == r.useGravity &&
         m.isKinematic == r.isKinematic && m.constraints == r.constraints && Same(m.gravity, Physics::gravity);
}

void PhysicsWorld::RememberSettings(BodyState& b) {
  SettingsMemo& m = b.settingsSeen;
  const Rigidbody& r = *b.rigidbody;
  m.serial = 0;
  if (!b.inWorld || r.isKinematic != b.kinematic) return;
  m.dt = stepDt_;
  m.gravity = Physics::gravity;
  m.mass = r.mass;
  m.drag = r.drag;
  m.angularDrag = r.angularDrag;
  m.useGravity = r.useGravity;
  m.isKinematic = r.isKinematic;
  m.constraints = r.constraints;
  m.serial = b.serial;
}

void PhysicsWorld::SyncBody(BodyState& b, bool full, bool moved) {
  if (!b.inWorld) return;
  if (full) {
    if (!SettingsStand(b)) {
      ApplySettings(b, stepDt_);
      RememberSettings(b);
    }
    if (!b.inWorld || !moved) return;
  }
  const Transform& t = b.rigidbody->transform();
  if (!t.ChangedSince(b.seen)) return;
  b.seen = Transform::changeStamp();
  if (!b.pose.Changed(&t, nullptr)) return;
  if (b.pose.LinksChanged(&t, nullptr)) bodyOrderDirty_ = true;
  btTransform pose = BodyPoseFromTransform(b);
  if (!Finite(FromBt(pose.getOrigin())) || !Finite(FromBt(pose.getRotation()))) return;
  // A new scale changes every child's shape.
  for (ColliderState* c : b.children)
    if (!SameBits(MakeWorldShape(*c->collider).scale, c->built.scale)) {
      auto children = b.children;
      for (ColliderState* s : children) {
        Detach(*s);
        Queue(*s);
      }
      return;
    }
  b.rb->setWorldTransform(pose);
  if (!b.kinematic) {
    b.rb->setInterpolationWorldTransform(pose);
    b.rb->activate(true);
    b.lastWritten = pose;
  }
  world_->updateSingleAabb(b.rb.get());
  b.pose.Capture(&t, nullptr);
}

const PhysicsWorld::Below& PhysicsWorld::BelowOf(Transform& root) {
  auto [found, fresh] = below_.Find(&root);
  Below& out = *found;
  if (!fresh) return out;
  walk_.assign(1, &root);
  while (!walk_.empty()) {
    Transform* t = walk_.back();
    walk_.pop_back();
    for (const auto& comp : t->gameObject().components()) {
      if (comp->moduleTag() == Collider::kModuleTag) {
        out.colliders.push_back(static_cast<Collider*>(comp.get()));
      } else if (comp->moduleTag() == Rigidbody::kModuleTag) {
        out.bodies.push_back(static_cast<Rigidbody*>(comp.get()));
      }
    }
    walk_.insert(walk_.end(), t->children().begin(), t->children().end());
  }
  return out;
}

// Only the transforms moved since the last pass, and what hangs below them, can carry a collider
// or body whose pose changed.
void PhysicsWorld::CollectMoved() {
  if (belowHierarchy_ != Transform::hierarchyStamp() || belowComponents_ != GameObject::componentsStamp()) {
    below_.Clear();
    belowHierarchy_ = Transform::hierarchyStamp();
    belowComponents_ = GameObject::componentsStamp();
  }
  movedBodies_.clear();
  movedColliders_.clear();
  // The last listed first, each tree whole before the next, as one depth-first walk would.
  for (auto r = changed_.rbegin(); r != changed_.rend(); ++r) {
    const Below& below = BelowOf(**r);
    for (Rigidbody* r : below.bodies)
      if (BodyState* b = r->state_.get(); b && b->inWorld) movedBodies_.push_back(b);
    for (Collider* c : below.colliders)
      if (ColliderState* s = c->state_.get(); s && s->inWorld) movedColliders_.push_back(s);
  }
}

// Bodies first, as in the full pass: a compound child's update reads its body's Bullet pose.
void PhysicsWorld::SyncMoved() {
  CollectMoved();
  for (BodyState* b : movedBodies_)
    if (b->inWorld && b->rigidbody->transform().ChangedSince(b->seen)) SyncBody(*b, false);
  for (ColliderState* c : movedColliders_)
    if (c->inWorld && c->collider->transform().ChangedSince(c->seen)) SyncCollider(*c, false);
}

void PhysicsWorld::Flush(bool full) {
  // Most flushes come before queries and find nothing waiting: known here, without a call.
  if (!pendingColliders_.empty() || !pendingBodies_.empty() || rebuildWaiting_) ProcessPending();
  // No transform anywhere changed since the last pass: every pose is still exact.
  const std::uint64_t stamp = Transform::changeStamp();
  // Taken on every pass, so the list only ever holds what moved since the last one.
  const bool listed = stamp != posesSeen_ && Transform::TakeChanged(changed_);
  if (full) {
    // Still in list order, whatever was found moved: Bullet's trees depend on the order of updates.
    // A layer can only differ from the one a collider was built with once some layer changed.
    const bool layers = GameObject::layerChanges() != layersChecked_;
    const bool marked = stamp == posesSeen_ || listed;
    ++fullPasses_;
    if (listed) {
      CollectMoved();
      for (BodyState* b : movedBodies_) b->movedPass = fullPasses_;
      for (ColliderState* c : movedColliders_) c->movedPass = fullPasses_;
    }
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
      BodyState& b = *bodies_[i];
      const bool moved = !marked || b.movedPass == fullPasses_;
      if (!b.inWorld || (!moved && SettingsStand(b))) continue;
      SyncBody(b, true, moved);
    }
    // Each collider costs a few scattered cache lines of its state and its component: fetch
    // those of the next ones while this one is looked at.
    ColliderState* const* list = colliders_.data();
    const std::size_t n = colliders_.size();
    // By value: the compiler cannot tell that nothing the checks write changes them.
    auto check = [this, marked, layers, pass = fullPasses_](ColliderState& c) {
      const bool moved = !marked || c.movedPass == pass;
      // Most colliders neither moved nor changed: known so here, without a call.
      if (!c.inWorld || (!moved && Unchanged(c, layers))) return;
      SyncCollider(c, true, layers, moved);
    };
    std::size_t i = 0;
    for (; i + kPrefetchAhead < n; ++i) {
      PrefetchChecked(*list[i + kPrefetchAhead]);
      PrefetchComponent(list[i + kPrefetchAhead / 2]->collider);
      check(*list[i]);
    }
    for (; i < n; ++i) {
      if (i + kPrefetchAhead / 2 < n) PrefetchComponent(list[i + kPrefetchAhead / 2]->collider);
      check(*list[i]);
    }
    layersChecked_ = GameObject::layerChanges();
  } else if (stamp != posesSeen_ && listed && changed_.size() < bodies_.size() + colliders_.size()) {
    SyncMoved();
  } else if (stamp != posesSeen_) {
    // Between steps most of the world is still: look at the stamps here, in a tight loop, and
    // call out only for what may have moved.
    for (std::size_t i = 0; i < bodies_.size(); ++i)
      if (BodyState& b = *bodies_[i]; b.inWorld && b.rigidbody->transform().ChangedSince(b.seen)) SyncBody(b, false);
    for (std::size_t i = 0; i < colliders_.size(); ++i)
      if (ColliderState& c = *colliders_[i]; c.inWorld && c.collider->transform().ChangedSince(c.seen))
        SyncCollider(c, false);
  }
  posesSeen_ = stamp;
  if (full) {
    ProcessPending();
    UpdateJoints();
  } else if (!pendingColliders_.empty() || !pendingBodies_.empty()) {
    ProcessPending();
  }
}

void PhysicsWorld::WriteBack() {
  if (bodyOrderDirty_) {
    writeOrder_.assign(bodies_.begin(), bodies_.end());
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                     [](const BodyState* x, const BodyState* y) { return x->depth < y->depth; });
    for (BodyState* b : writeOrder_) {
      b->parentBody = nullptr;
      for (const Transform* p = b->rigidbody->transform().parent(); p && !b->parentBody; p = p->parent())
        if (auto* r = p->gameObject().GetComponent<Rigidbody>(); r && r->state_ && r->state_->listIndex != SIZE_MAX)
          b->parentBody = r->state_.get();
    }
    bodyOrderDirty_ = false;
  }
  std::vector<BodyState*> written;
  for (BodyState* b : writeOrder_) b->written = false;
  for (BodyState* b : writeOrder_) {
    if (!b->inWorld) continue;
    Transform& t = b->rigidbody->transform();
    if (b->kinematic) {
      if (b->movePosition || b->moveRotation) {
        if (b->movePosition) t.SetPosition(b->movePositionTarget);
        if (b->moveRotation) t.SetRotation(b->moveRotationTarget);
        b->movePosition = b->moveRotation = false;
        b->written = true;
        written.push_back(b);
      }
      continue;
    }
    const btTransform& w = b->rb->getWorldTransform();
    // A parent body that moved drags this transform along: write it whenever an ancestor was.
    bool ancestorWritten = false;
    for (BodyState* p = b->parentBody; p && !ancestorWritten; p = p->parentBody) ancestorWritten = p->written;
    if (!ancestorWritten && w == b->lastWritten) continue;
    btTransform pose = w * btTransform(btQuaternion::getIdentity(), ToBt(-b->comLocal));
    Vector3 p = FromBt(pose.getOrigin());
    Quaternion q = FromBt(pose.getRotation());
    if (!Finite(p) || !Finite(q) || !InBounds(p)) {
      // A blown-up body (or one flung out of every level) goes back to its last good pose, at rest.
      b->rb->setWorldTransform(b->lastWritten);
      b->rb->setLinearVelocity(btVector3(0, 0, 0));
      b->rb->setAngularVelocity(btVector3(0, 0, 0));
      continue;
    }
    t.SetPositionAndRotation(p, q);
    b->lastWritten = w;
    b->written = true;
    written.push_back(b);
  }
  // What was just written needs no second look, unless something above it moves later.
  const std::uint64_t stamp = Transform::changeStamp();
  for (BodyState* b : written) {
    b->pose.Capture(&b->rigidbody->transform(), nullptr);
    b->seen = stamp;
  }
}

void PhysicsWorld::ApplyMotion(float dt) {
  for (BodyState* b : bodies_) {
    if (!b->inWorld) continue;
    btRigidBody& rb = *b->rb;
    if (b->kinematic) {
      if (b->movePosition || b->moveRotation) {
        const Transform& t = b->rigidbody->transform();
        Vector3 p = b->movePosition ? b->movePositionTarget : t.position();
        Quaternion q = b->moveRotation ? b->moveRotationTarget : t.rotation();
        rb.setWorldTransform(ToBt(p, Quaternion::Normalize(q)) *
                             btTransform(btQuaternion::getIdentity(), ToBt(b->comLocal)));
      }
      b->force = b->torque = b->deltaV = b->deltaW = b->angularAcceleration = b->torqueImpulse = Vector3::zero;
      continue;
    }
    bool push = b->force.sqrMagnitude() > 0 || b->torque.sqrMagnitude() > 0 || b->deltaV.sqrMagnitude() > 0 ||
                b->deltaW.sqrMagnitude() > 0 || b->angularAcceleration.sqrMagnitude() > 0 ||
                b->torqueImpulse.sqrMagnitude() > 0;
    if (push) {
      rb.activate(true);
      rb.applyCentralForce(ToBt(b->force));
      rb.applyTorque(ToBt(b->torque));
      rb.setLinearVelocity((rb.getLinearVelocity() + ToBt(b->deltaV)) * rb.getLinearFactor());
      rb.applyTorqueImpulse(ToBt(b->torqueImpulse));
      rb.setAngularVelocity((rb.getAngularVelocity() + ToBt(b->deltaW + b->angularAcceleration * dt)) *
                            rb.getAngularFactor());
      b->force = b->torque = b->deltaV = b->deltaW = b->angularAcceleration = b->torqueImpulse = Vector3::zero;
    }
    btVector3 w = rb.getAngularVelocity();
    float maxW = std::max(b->rigidbody->maxAngularVelocity, 0.0f);
    if (w.length2() > maxW * maxW) rb.setAngularVelocity(w.normalized() * maxW);
    b->preStepVelocity = FromBt(rb.getLinearVelocity()) + (rb.isActive() ? b->gravity * dt : Vector3::zero);
  }
}

void PhysicsWorld::Step(float dt) {
  if (!(dt > 0) || !std::isfinite(dt) || inStep_) return;
  inStep_ = true;
  stepDt_ = dt;
  Flush(true);
  ApplyMotion(dt);
  world_->stepSimulation(dt, 0, dt);
  // Bullet moves what stayed still into its second tree one insertion at a time, which leaves
  // a poor tree for rays after a scene's worth of scenery arrives: rebuild it then, once.
  btDbvt& still = broadphase_->m_sets[1];
  if (still.m_leaves - stillLeavesAtOptimize_ > 64 || still.m_leaves < stillLeavesAtOptimize_ / 2) {
    still.optimizeTopDown();
    stillLeavesAtOptimize_ = still.m_leaves;
  }
  for (BodyState* b : bodies_) {
    if (!b->inWorld || b->kinematic) continue;
    btVector3 w = b->rb->getAngularVelocity();
    float maxW = std::max(b->rigidbody->maxAngularVelocity, 0.0f);
    if (w.length2() > maxW * maxW) b->rb->setAngularVelocity(w.normalized() * maxW);
  }
  WriteBack();
  if (stepIndex_ % 256 == 0)
    ForgetOldStillPairs();
  ++stepIndex_;
  DispatchEvents();
  inStep_ = false;
}

}  // namespace engine::detail
