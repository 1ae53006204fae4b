// Ray casts, sphere sweeps and overlap tests against the Bullet world, with the engine's filters
// (layer mask, trigger policy, disabled and destroyed colliders) and a stable result order.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace engine::detail {

namespace {

bool TriggersFor(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

// A proxy worth a closer look: a single collider that passes, or a body with one child that may.
bool ProxyAccepted(const PhysicsWorld& w, const btBroadphaseProxy* proxy, int mask, bool triggers) {
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  Record* r = o ? PhysicsWorld::RecordOf(o) : nullptr;
  if (!r) return false;
  if (r->single) return w.QueryAccepts(*r->single, mask, triggers);
  if (r->compound && r->body)
    for (ColliderState* c : r->body->children)
      if (w.QueryAccepts(*c, mask, triggers)) return true;
  return false;
}

// The collider's shape and its world pose, for the inside-the-shape test.
bool ShapeAndPose(const ColliderState& s, const btCollisionShape*& shape, btTransform& pose) {
  shape = s.shape.get();
  if (!shape) return false;
  if (s.childIndex >= 0 && s.body && s.body->compound) {
    pose = s.body->rb->getWorldTransform() * s.body->compound->getChildTransform(s.childIndex);
    return true;
  }
  if (!s.object) return false;
  pose = s.object->getWorldTransform();
  return true;
}

// Whether a point lies inside a convex collider (queries starting inside one do not hit it).
bool Contains(const ColliderState& s, const btVector3& point, btScalar radius) {
  const btCollisionShape* shape;
  btTransform pose;
  if (!ShapeAndPose(s, shape, pose) || !shape->isConvex()) return false;
  btGjkEpaSolver2::sResults results;
  btScalar d = btGjkEpaSolver2::SignedDistance(point, 0, static_cast<const btConvexShape*>(shape), pose, results);
  return d < radius;
}

RaycastHit MakeHit(const ColliderState& s, const Vector3& point, const Vector3& normal, float distance) {
  RaycastHit h;
  h.point = point;
  h.normal = normal.normalized();
  h.distance = distance;
  h.collider = s.collider;
  if (s.body) {
    h.rigidbody = s.body->rigidbody;
    h.transform = &s.body->rigidbody->transform();
  } else {
    h.transform = &s.collider->transform();
  }
  return h;
}

void SortHits(std::vector<RaycastHit>& hits) {
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider->id() < b.collider->id();
  });
}

// Keeps one hit per collider: the nearest, or on equal distance the first found.
struct HitSet {
  std::vector<std::pair<const ColliderState*, RaycastHit>> hits;
  void Add(const ColliderState& s, RaycastHit h) {
    for (auto& [c, old] : hits)
      if (c == &s) {
        if (h.distance < old.distance) old = std::move(h);
        return;
      }
    hits.emplace_back(&s, std::move(h));
  }
};

struct RayCallback final : btCollisionWorld::RayResultCallback {
  const PhysicsWorld& world;
  int mask;
  bool triggers;
  btVector3 from, to;
  float length;
  bool all;
  const ColliderState* best = nullptr;
  RaycastHit bestHit;
  HitSet set;

  RayCallback(const PhysicsWorld& w, int m, bool t, const btVector3& f, const btVector3& e, float len, bool a)
      : world(w), mask(m), triggers(t), from(f), to(e), length(len), all(a) {
    m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyAccepted(world, proxy, mask, triggers); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* s = PhysicsWorld::Resolve(r.m_collisionObject, child);
    if (!s || !world.QueryAccepts(*s, mask, triggers)) return m_closestHitFraction;
    // Bullet's convex ray test already misses a shape the ray starts in.
    if (!all && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit h = MakeHit(*s, FromBt(from.lerp(to, r.m_hitFraction)), FromBt(normal), r.m_hitFraction * length);
    m_collisionObject = r.m_collisionObject;
    if (all) {
      set.Add(*s, std::move(h));
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    best = s;
    bestHit = std::move(h);
    return r.m_hitFraction;
  }
};

struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
  const PhysicsWorld& world;
  int mask;
  bool triggers;
  btVector3 from;
  btScalar radius;
  float length;
  bool all;
  const ColliderState* best = nullptr;
  RaycastHit bestHit;
  HitSet set;

  SweepCallback(const PhysicsWorld& w, int m, bool t, const btVector3& f, btScalar r, float len, bool a)
      : world(w), mask(m), triggers(t), from(f), radius(r), length(len), all(a) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyAccepted(world, proxy, mask, triggers); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* s = PhysicsWorld::Resolve(r.m_hitCollisionObject, child);
    if (!s || !world.QueryAccepts(*s, mask, triggers)) return m_closestHitFraction;
    if (!all && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    // Already touching at the start: not a hit, as for rays starting inside.
    if (r.m_hitFraction <= 0 || (r.m_hitFraction < 1e-3f && Contains(*s, from, radius))) return m_closestHitFraction;
    btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit h = MakeHit(*s, FromBt(r.m_hitPointLocal), FromBt(normal), r.m_hitFraction * length);
    if (all) {
      set.Add(*s, std::move(h));
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    best = s;
    bestHit = std::move(h);
    return r.m_hitFraction;
  }
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  const PhysicsWorld& world;
  const btCollisionObject* query;
  int mask;
  bool triggers;
  bool any;
  std::vector<const ColliderState*> found;

  OverlapCallback(const PhysicsWorld& w, const btCollisionObject* q, int m, bool t, bool a)
      : world(w), query(q), mask(m), triggers(t), any(a) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (any && !found.empty()) return false;
    return ProxyAccepted(world, proxy, mask, triggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 1e-4f) return 0;
    const bool firstIsQuery = w0->getCollisionObject() == query;
    const btCollisionObjectWrapper* other = firstIsQuery ? w1 : w0;
    int index = firstIsQuery ? index1 : index0;
    // The wrapper carries the child shape itself for compounds; meshes report triangles.
    auto* s = static_cast<ColliderState*>(other->getCollisionShape()->getUserPointer());
    if (!s) s = PhysicsWorld::Resolve(other->getCollisionObject(), index);
    if (!s || !world.QueryAccepts(*s, mask, triggers)) return 0;
    if (std::find(found.begin(), found.end(), s) == found.end()) found.push_back(s);
    return 0;
  }
};

// Long rays are cut at the far side of everything in the world, for precision.
float ClampLength(const btDbvtBroadphase& broadphase, const Vector3& origin, float maxDistance) {
  btVector3 mn, mx;
  broadphase.getBroadphaseAabb(mn, mx);
  if (!(mn.x() <= mx.x())) return 0;
  btVector3 o = ToBt(origin);
  btVector3 far(std::max(std::fabs(o.x() - mn.x()), std::fabs(o.x() - mx.x())),
                std::max(std::fabs(o.y() - mn.y()), std::fabs(o.y() - mx.y())),
                std::max(std::fabs(o.z() - mn.z()), std::fabs(o.z() - mx.z())));
  return std::min(maxDistance, far.length() + 1.0f);
}

}  // namespace

bool PhysicsWorld::QueryAccepts(const ColliderState& c, int mask, bool triggers) const {
  if (!c.inWorld || c.collider->destroyPending()) return false;
  if (c.trigger && !triggers) return false;
  int layer = c.collider->gameObject().layer();
  return (mask & (1 << layer)) != 0;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, int mask,
                           QueryTriggerInteraction q, RaycastHit* first, std::vector<RaycastHit>* all) {
  Vector3 d = dir.normalized();
  if (!Finite(origin) || !Finite(d) || d.sqrMagnitude() == 0 || std::isnan(maxDistance) || maxDistance <= 0) return false;
  Flush(false);
  float length = ClampLength(*broadphase_, origin, maxDistance);
  if (length <= 0) return false;
  btVector3 from = ToBt(origin), to = ToBt(origin + d * length);
  RayCallback cb(*this, mask, TriggersFor(q), from, to, length, all != nullptr);
  world_->rayTest(from, to, cb);
  if (all) {
    for (auto& [s, h] : cb.set.hits) all->push_back(std::move(h));
    SortHits(*all);
    return !all->empty();
  }
  if (!cb.best) return false;
  *first = std::move(cb.bestHit);
  return true;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& dir, float maxDistance, int mask,
                              QueryTriggerInteraction q, RaycastHit* first, std::vector<RaycastHit>* all) {
  Vector3 d = dir.normalized();
  if (!Finite(origin) || !Finite(d) || d.sqrMagnitude() == 0 || std::isnan(maxDistance) || maxDistance <= 0) return false;
  if (!std::isfinite(radius) || radius < 0) return false;
  Flush(false);
  float length = ClampLength(*broadphase_, origin, maxDistance);
  if (length <= 0) return false;
  btSphereShape sphere(std::max(radius, 1e-4f));
  btVector3 from = ToBt(origin), to = ToBt(origin + d * length);
  SweepCallback cb(*this, mask, TriggersFor(q), from, sphere.getRadius(), length, all != nullptr);
  world_->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                          btTransform(btQuaternion::getIdentity(), to), cb);
  if (all) {
    for (auto& [s, h] : cb.set.hits) all->push_back(std::move(h));
    SortHits(*all);
    return !all->empty();
  }
  if (!cb.best) return false;
  *first = std::move(cb.bestHit);
  return true;
}

void PhysicsWorld::Overlap(btConvexShape& shape, const btTransform& pose, int mask, QueryTriggerInteraction q, bool any,
                           std::vector<Collider*>& out) {
  Flush(false);
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  OverlapCallback cb(*this, &probe, mask, TriggersFor(q), any);
  world_->contactTest(&probe, cb);
  std::sort(cb.found.begin(), cb.found.end(),
            [](const ColliderState* a, const ColliderState* b) { return a->collider->id() < b->collider->id(); });
  for (const ColliderState* s : cb.found) {
    out.push_back(s->collider);
    if (any) break;
  }
}

}  // namespace engine::detail
