// Ray casts, sphere sweeps and overlap tests against the Bullet world, with the engine's filters
// (layer mask, trigger policy, disabled and destroyed colliders) and a stable result order.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <bit>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace engine::detail {

namespace {

// Queries whose layers hold at most this many colliders test them one by one; on more, the
// broadphase's tree is cheaper.
constexpr std::size_t kFewColliders = 64;

bool TriggersFor(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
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

// What a ray or a sweep found: the nearest hit, or every collider's nearest in `set`.
struct CastHits {
  const ColliderState* best = nullptr;
  RaycastHit bestHit;
  HitSet set;

  // Into `all` (sorted) when given, else into `first`; true when anything was hit.
  bool Deliver(RaycastHit* first, std::vector<RaycastHit>* all) {
    if (all) {
      for (auto& [s, h] : set.hits) all->push_back(std::move(h));
      SortHits(*all);
      return !all->empty();
    }
    if (!best) return false;
    *first = std::move(bestHit);
    return true;
  }
};

struct RayCallback final : btCollisionWorld::RayResultCallback, CastHits {
  const PhysicsWorld& world;
  int mask;
  bool triggers;
  btVector3 from, to;
  float length;
  bool all;
  bool any = false;  // a yes or no is enough: stop at the first hit

  RayCallback(const PhysicsWorld& w, int m, bool t, const btVector3& f, const btVector3& e, float len, bool a)
      : world(w), mask(m), triggers(t), from(f), to(e), length(len), all(a) {
    m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyAccepted(world, proxy, mask, triggers); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* s = PhysicsWorld::Resolve(r.m_collisionObject, child);
    if (!s || !world.QueryAccepts(*s, mask, triggers)) return m_closestHitFraction;
    btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return Offer(*s, r.m_hitFraction, normal);
  }
  // Bullet's convex ray test already misses a shape the ray starts in; so do the shortcuts.
  btScalar Offer(const ColliderState& s, btScalar fraction, const btVector3& normal) {
    if (!all && fraction >= m_closestHitFraction) return m_closestHitFraction;
    RaycastHit h = MakeHit(s, FromBt(from.lerp(to, fraction)), FromBt(normal), fraction * length);
    if (all) {
      set.Add(s, std::move(h));
      return m_closestHitFraction;
    }
    m_closestHitFraction = any ? 0 : fraction;
    best = &s;
    bestHit = std::move(h);
    return fraction;
  }
};

// Exact ray tests for the plain shapes, cheaper than Bullet's general convex cast. False when
// the shape is not one of them; a ray starting inside misses, as Bullet's does.
bool AnalyticRay(const ColliderState& s, const btVector3& from, const btVector3& dir, btScalar length,
                 RayCallback& cb) {
  const WorldShape& w = s.built;
  if (w.desc.kind == ShapeDesc::Kind::Sphere) {
    btVector3 oc = from - ToBt(w.position);
    btScalar r = std::max(w.sphereRadius(), 1e-3f);
    btScalar b = oc.dot(dir), c = oc.length2() - r * r;
    if (c <= 0) return true;
    btScalar disc = b * b - c;
    if (disc < 0) return true;
    btScalar t = -b - std::sqrt(disc);
    if (t < 0 || t > length) return true;
    cb.Offer(s, t / length, (oc + dir * t) / r);
    return true;
  }
  if (w.desc.kind != ShapeDesc::Kind::Box) return false;
  // The box's axes as a matrix: one conversion, then cheap products for the ray and the normal.
  const btMatrix3x3 basis(ToBt(Quaternion::Normalize(w.rotation)));
  btVector3 o = (from - ToBt(w.position)) * basis;  // v * M is the transpose applied
  btVector3 d = dir * basis;
  btVector3 h = ToBt(w.boxHalfExtents()).absolute();
  h.setMax(btVector3(1e-3f, 1e-3f, 1e-3f));
  btScalar tEnter = -BT_LARGE_FLOAT, tExit = BT_LARGE_FLOAT;
  int axis = -1;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    inside = inside && std::fabs(o[i]) <= h[i];
    if (std::fabs(d[i]) < 1e-12f) {
      if (std::fabs(o[i]) > h[i]) return true;
      continue;
    }
    btScalar inv = 1 / d[i];
    btScalar t1 = (-h[i] - o[i]) * inv, t2 = (h[i] - o[i]) * inv;
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tEnter) {
      tEnter = t1;
      axis = i;
    }
    tExit = std::min(tExit, t2);
  }
  if (inside || axis < 0 || tEnter > tExit || tEnter < 0 || tEnter > length) return true;
  btVector3 n(0, 0, 0);
  n[axis] = d[axis] > 0 ? -1 : 1;
  cb.Offer(s, tEnter / length, basis.getColumn(axis) * n[axis]);
  return true;
}

// Where a ray enters a box: the slab test, four lanes at a time where SSE2 is there (it is on
// every x86-64). Boxes are Bullet's, whose vectors are four floats with an unused last one.
class RaySlabs {
 public:
  RaySlabs(const btVector3& from, const btVector3& dir) {
    auto inverse = [](float d) { return std::fabs(d) > 1e-12f ? 1 / d : BT_LARGE_FLOAT; };
#if defined(__SSE2__)
    origin_ = _mm_setr_ps(from.x(), from.y(), from.z(), 0);
    inv_ = _mm_setr_ps(inverse(dir.x()), inverse(dir.y()), inverse(dir.z()), 0);
#else
    o_[0] = from.x(), o_[1] = from.y(), o_[2] = from.z();
    i_[0] = inverse(dir.x()), i_[1] = inverse(dir.y()), i_[2] = inverse(dir.z());
#endif
  }
  // The distance along the ray where it enters the box (0 when it starts inside), or "never".
  float Entry(const btDbvtVolume& v) const {
#if defined(__SSE2__)
    const __m128 a = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&v.Mins()[0]), origin_), inv_);
    const __m128 b = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&v.Maxs()[0]), origin_), inv_);
    // The unused lane takes 0 for the nearest entry (so that it is never behind the origin)
    // and "far" for the exit, whatever it held.
    const __m128 lanes = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    const __m128 nearT = _mm_and_ps(_mm_min_ps(a, b), lanes);
    const __m128 farT = _mm_or_ps(_mm_and_ps(_mm_max_ps(a, b), lanes),
                                  _mm_andnot_ps(lanes, _mm_set1_ps(BT_LARGE_FLOAT)));
    __m128 n = _mm_max_ps(nearT, _mm_shuffle_ps(nearT, nearT, _MM_SHUFFLE(1, 0, 3, 2)));
    n = _mm_max_ss(n, _mm_shuffle_ps(n, n, _MM_SHUFFLE(2, 3, 0, 1)));
    __m128 f = _mm_min_ps(farT, _mm_shuffle_ps(farT, farT, _MM_SHUFFLE(1, 0, 3, 2)));
    f = _mm_min_ss(f, _mm_shuffle_ps(f, f, _MM_SHUFFLE(2, 3, 0, 1)));
    const float enter = _mm_cvtss_f32(n);
    return _mm_cvtss_f32(f) >= enter ? enter : BT_LARGE_FLOAT;
#else
    float nearT = 0, farT = BT_LARGE_FLOAT;
    for (int k = 0; k < 3; ++k) {
      float a = (v.Mins()[k] - o_[k]) * i_[k], b = (v.Maxs()[k] - o_[k]) * i_[k];
      nearT = std::max(nearT, std::min(a, b));
      farT = std::min(farT, std::max(a, b));
    }
    return farT >= nearT ? nearT : BT_LARGE_FLOAT;
#endif
  }

 private:
#if defined(__SSE2__)
  __m128 origin_, inv_;
#else
  float o_[3], i_[3];
#endif
};
static_assert(sizeof(btVector3) == 4 * sizeof(float), "the slab test reads four floats per corner");

// Walks both broadphase trees nearest box first, so that a nearest-hit ray stops looking once
// nothing closer can be left.
void WalkRay(const btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& dir, btScalar length,
             RayCallback& cb) {
  const RaySlabs slabs(from, dir);
  auto entry = [&slabs](const btDbvtVolume& v) { return slabs.Entry(v); };
  btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), from + dir * length);
  // The walk keeps at most one entry per tree level and one more: a small fixed stack, spilling
  // to the heap only for a badly unbalanced tree.
  struct Entry {
    const btDbvtNode* node;
    float t;
  };
  struct Stack {
    Entry local[96];
    std::vector<Entry> spill;
    std::size_t n = 0;
    void push_back(Entry e) {
      if (n < std::size(local)) [[likely]] {
        local[n++] = e;
      } else {
        Spill(e);
      }
    }
    [[gnu::noinline]] void Spill(Entry e) { spill.push_back(e); }
    Entry pop() {
      if (!spill.empty()) {
        Entry e = spill.back();
        spill.pop_back();
        return e;
      }
      return local[--n];
    }
    bool empty() const { return n == 0 && spill.empty(); }
  } stack;
  for (const btDbvt& tree : broadphase.m_sets) {
    if (!tree.m_root) continue;
    stack.push_back({tree.m_root, entry(tree.m_root->volume)});
    while (!stack.empty()) {
      Entry e = stack.pop();
      const float limit = cb.all ? length : cb.m_closestHitFraction * length;
      if (e.t > limit) continue;
      const btDbvtNode* node = e.node;
      if (node->isinternal()) {
        float t0 = entry(node->childs[0]->volume), t1 = entry(node->childs[1]->volume);
        const bool firstNear = t0 <= t1;
        const btDbvtNode* nearNode = node->childs[firstNear ? 0 : 1];
        const btDbvtNode* farNode = node->childs[firstNear ? 1 : 0];
        float tNear = firstNear ? t0 : t1, tFar = firstNear ? t1 : t0;
        if (tFar <= limit) stack.push_back({farNode, tFar});
        if (tNear <= limit) stack.push_back({nearNode, tNear});
        continue;
      }
      auto* proxy = static_cast<btBroadphaseProxy*>(node->data);
      if (!cb.needsCollision(proxy)) continue;
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      Record* r = PhysicsWorld::RecordOf(o);
      if (r && r->single && AnalyticRay(*r->single, from, dir, length, cb)) continue;
      btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    }
  }
}

// A yes-or-no ray over the flat lists of its layers' colliders: each one whose leaf the walk
// of the trees would reach (its box entered within the length) gets the same test, until one
// is hit. A fixed one's listed box holds its leaf's, so the segment's own box, widened well past
// any rounding of the entry distance, passes over none that the walk would reach.
void TestCandidates(const RayCandidates::List& list, const btVector3& from, const btVector3& dir, btScalar length,
                    RayCallback& cb) {
  const RaySlabs slabs(from, dir);
  const btVector3 to = from + dir * length;
  const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
  auto hits = [&](btCollisionObject* o) {
    if (!o) return false;
    auto* proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
    if (!proxy || slabs.Entry(proxy->leaf->volume) > length || !cb.needsCollision(proxy)) return false;
    Record* r = PhysicsWorld::RecordOf(o);
    if (!(r && r->single && AnalyticRay(*r->single, from, dir, length, cb)))
      btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    return cb.best != nullptr;
  };
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  btVector3 far = lo.absolute();
  far.setMax(hi.absolute());
  const btScalar widen = 1e-3f + 1e-5f * std::max({far.x(), far.y(), far.z()});
  lo -= btVector3(widen, widen, widen);
  hi += btVector3(widen, widen, widen);
  // Only whether something is hit counts, so the boxes may be tested in any order: of the
  // narrow ones sorted by low x, those whose low x lies between the segment's high x and its
  // low x less the widest (a margin past any rounding of the widths), then every wide one.
  const std::vector<float>& lowX = list.mins[0];
  const auto narrowEnd = lowX.begin() + static_cast<std::ptrdiff_t>(list.narrow);
  const float reach = lo.x() - list.narrowWidth - (1e-3f + 1e-5f * (std::fabs(lo.x()) + list.narrowWidth));
  const auto group = [&](auto at) { return static_cast<std::size_t>(at - lowX.begin()) / 4 * 4; };
  const std::size_t first = group(std::lower_bound(lowX.begin(), narrowEnd, reach));
  const std::size_t last = std::min(list.narrow, group(std::upper_bound(lowX.begin(), narrowEnd, hi.x())) + 4);
  const std::size_t n = lowX.size();
  const std::pair<std::size_t, std::size_t> ranges[] = {{first, last}, {list.narrow, n}};
  for (const auto& [begin, end] : ranges) {
#if defined(__SSE2__)
    const __m128 lx = _mm_set1_ps(lo.x()), ly = _mm_set1_ps(lo.y()), lz = _mm_set1_ps(lo.z());
    const __m128 hx = _mm_set1_ps(hi.x()), hy = _mm_set1_ps(hi.y()), hz = _mm_set1_ps(hi.z());
    for (std::size_t i = begin; i < end; i += 4) {
      __m128 in = _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(&list.mins[0][i]), hx),
                             _mm_cmpge_ps(_mm_loadu_ps(&list.maxs[0][i]), lx));
      in = _mm_and_ps(in, _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(&list.mins[1][i]), hy),
                                     _mm_cmpge_ps(_mm_loadu_ps(&list.maxs[1][i]), ly)));
      in = _mm_and_ps(in, _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(&list.mins[2][i]), hz),
                                     _mm_cmpge_ps(_mm_loadu_ps(&list.maxs[2][i]), lz)));
      for (int bits = _mm_movemask_ps(in); bits != 0; bits &= bits - 1)
        if (hits(list.fixed[i + std::countr_zero(static_cast<unsigned>(bits))])) return;
    }
#else
    for (std::size_t i = begin; i < end; ++i) {
      bool in = true;
      for (int k = 0; k < 3; ++k) in = in && list.mins[k][i] <= hi[k] && list.maxs[k][i] >= lo[k];
      if (in && hits(list.fixed[i])) return;
    }
#endif
  }
  for (const ColliderState* s : list.loose) {
    if (!s->inWorld) continue;
    btCollisionObject* o = s->childIndex >= 0 && s->body ? s->body->rb.get() : s->object.get();
    if (o && hits(o)) return;
  }
}

struct SweepCallback final : btCollisionWorld::ConvexResultCallback, CastHits {
  const PhysicsWorld& world;
  int mask;
  bool triggers;
  btVector3 from;
  btScalar radius;
  float length;
  bool all;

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

inline void PhysicsWorld::FlushForQuery() {
  if (Transform::changeStamp() == posesSeen_ && pendingColliders_.empty() && pendingBodies_.empty() && !rebuildWaiting_)
    return;
  Flush(false);
}

bool PhysicsWorld::QueryAccepts(const ColliderState& c, int mask, bool triggers) const {
  // Cheapest first: most candidates of a query fail on their layer.
  if (!c.inWorld || (c.trigger && !triggers)) return false;
  if ((mask & (1 << c.collider->gameObject().layer())) == 0) return false;
  return !c.collider->destroyPending();
}

float PhysicsWorld::CastLength(const Vector3& origin, const Vector3& d, float maxDistance) {
  if (!InBounds(origin) || !Finite(d) || d.sqrMagnitude() == 0 || std::isnan(maxDistance) || maxDistance <= 0) return 0;
  FlushForQuery();
  return ClampLength(*broadphase_, origin, maxDistance);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, int mask,
                           QueryTriggerInteraction q, RaycastHit* first, std::vector<RaycastHit>* all, bool anyHit) {
  const Vector3 d = dir.normalized();
  const float length = CastLength(origin, d, maxDistance);
  if (length <= 0) return false;
  btVector3 from = ToBt(origin), to = ToBt(origin + d * length);
  RayCallback cb(*this, mask, TriggersFor(q), from, to, length, all != nullptr);
  cb.any = anyHit && !all;
  const RayCandidates::List* few = nullptr;
  if (cb.any) {
    layerIndex_.Refresh(colliders_);
    few = rayCandidates_.For(mask, layerIndex_, *broadphase_);
  }
  if (few) {
    TestCandidates(*few, from, ToBt(d), length, cb);
  } else {
    WalkRay(*broadphase_, from, ToBt(d), length, cb);
  }
  return cb.Deliver(first, all);
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& dir, float maxDistance, int mask,
                              QueryTriggerInteraction q, RaycastHit* first, std::vector<RaycastHit>* all) {
  if (!std::isfinite(radius) || radius < 0) return false;
  const Vector3 d = dir.normalized();
  const float length = CastLength(origin, d, maxDistance);
  if (length <= 0) return false;
  btSphereShape sphere(std::clamp(radius, 1e-4f, kMaxExtent));
  btVector3 from = ToBt(origin), to = ToBt(origin + d * length);
  SweepCallback cb(*this, mask, TriggersFor(q), from, sphere.getRadius(), length, all != nullptr);
  world_->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                          btTransform(btQuaternion::getIdentity(), to), cb);
  return cb.Deliver(first, all);
}

bool PhysicsWorld::OverlapFew(btCollisionObject& probe, int mask, btCollisionWorld::ContactResultCallback& cb) {
  layerIndex_.Refresh(colliders_);
  if (layerIndex_.CountIn(mask) > kFewColliders) return false;
  // The broadphase's own candidates: the objects whose boxes in its trees meet the probe's box.
  btVector3 mn, mx;
  probe.getCollisionShape()->getAabb(probe.getWorldTransform(), mn, mx);
  const btDbvtVolume bounds = btDbvtVolume::FromMM(mn, mx);
  // A body with several colliders on those layers is one Bullet object, tested once.
  const btCollisionObject* bodiesTested[kFewColliders];
  std::size_t bodies = 0;
  for (auto bits = static_cast<std::uint32_t>(mask); bits != 0; bits &= bits - 1) {
    for (ColliderState* s : layerIndex_.Of(std::countr_zero(bits))) {
      if (!s->inWorld) continue;
      const bool child = s->childIndex >= 0 && s->body;
      btCollisionObject* o = child ? s->body->rb.get() : s->object.get();
      auto* proxy = o ? static_cast<btDbvtProxy*>(o->getBroadphaseHandle()) : nullptr;
      if (!proxy || !Intersect(proxy->leaf->volume, bounds)) continue;
      if (child) {
        if (std::find(bodiesTested, bodiesTested + bodies, o) != bodiesTested + bodies) continue;
        bodiesTested[bodies++] = o;
      }
      if (cb.needsCollision(proxy)) world_->contactPairTest(&probe, o, cb);
    }
  }
  return true;
}

void PhysicsWorld::Overlap(btConvexShape& shape, const btTransform& pose, int mask, QueryTriggerInteraction q, bool any,
                           std::vector<Collider*>& out) {
  FlushForQuery();
  // Made once: a probe outside the world is read for its shape and pose alone, which each query
  // sets afresh.
  static btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  OverlapCallback cb(*this, &probe, mask, TriggersFor(q), any);
  if (!OverlapFew(probe, mask, cb)) world_->contactTest(&probe, cb);
  std::sort(cb.found.begin(), cb.found.end(),
            [](const ColliderState* a, const ColliderState* b) { return a->collider->id() < b->collider->id(); });
  for (const ColliderState* s : cb.found) {
    out.push_back(s->collider);
    if (any) break;
  }
}

}  // namespace engine::detail
