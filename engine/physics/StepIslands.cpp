// The step's island and solver setup passes. Bullet walks every object and every broadphase pair
// at each step to find which dynamic bodies touch; the same islands come from the dynamic bodies
// and the pairs joining two of them alone, since a static or kinematic object's island state is
// the same after every pass. The rest (wakes and sleeps, which manifolds and joints reach the
// solver, in what order and in what batches) is done as Bullet's own passes do it, to the bit.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "engine/physics/detail/StepWorld.h"

namespace engine::detail {

namespace {

bool Joins(const btCollisionObject* o) { return o && o->mergesSimulationIslands(); }

bool Joins(const btBroadphaseProxy* p) { return Joins(static_cast<const btCollisionObject*>(p->m_clientObject)); }

bool Dynamic(const btCollisionObject& o) { return !o.isStaticOrKinematicObject(); }

int IslandOf(const btTypedConstraint* c) {
  const int a = c->getRigidBodyA().getIslandTag();
  return a >= 0 ? a : c->getRigidBodyB().getIslandTag();
}

int IslandOf(const btPersistentManifold* m) {
  const int a = m->getBody0()->getIslandTag();
  return a >= 0 ? a : m->getBody1()->getIslandTag();
}

struct ByIsland {
  bool operator()(const btTypedConstraint* l, const btTypedConstraint* r) const { return IslandOf(l) < IslandOf(r); }
  bool operator()(const btPersistentManifold* l, const btPersistentManifold* r) const {
    return IslandOf(l) < IslandOf(r);
  }
};

// The order Bullet uses when asked for the same pairs on every machine: island, then both ids.
struct ByIslandAndIds {
  bool operator()(const btPersistentManifold* l, const btPersistentManifold* r) const {
    const int li = IslandOf(l), ri = IslandOf(r);
    if (li != ri) return li < ri;
    const int l0 = l->getBody0()->getBroadphaseHandle()->m_uniqueId;
    const int r0 = r->getBody0()->getBroadphaseHandle()->m_uniqueId;
    if (l0 != r0) return l0 < r0;
    return l->getBody1()->getBroadphaseHandle()->m_uniqueId < r->getBody1()->getBroadphaseHandle()->m_uniqueId;
  }
};

}  // namespace

// The unions follow the pair cache's order, so the list of joining pairs goes stale when one
// comes or goes, and when a removal fills its gap with the cache's last pair, a joining one.
struct StepWorld::PairWatch final : btOverlappingPairCallback {
  explicit PairWatch(StepWorld& w) : world(w) {}

  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override {
    if (Joins(p0) && Joins(p1)) world.joiningStale_ = true;
    return nullptr;
  }

  void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher*) override {
    if (Joins(p0) && Joins(p1)) {
      world.joiningStale_ = true;
      return nullptr;
    }
    btOverlappingPairCache* cache = world.getPairCache();
    const int n = cache->getNumOverlappingPairs();
    if (n > 0) {
      const btBroadphasePair& last = cache->getOverlappingPairArrayPtr()[n - 1];
      if (Joins(last.m_pProxy0) && Joins(last.m_pProxy1)) world.joiningStale_ = true;
    }
    return nullptr;
  }

  void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override { world.joiningStale_ = true; }

  StepWorld& world;
};

// Hands the awake islands to the solver as Bullet's own world does: each island with its joints,
// islands gathered until a batch holds more joints and manifolds than the solver's minimum.
struct StepWorld::IslandBatch final : btSimulationIslandManager::IslandCallback {
  void Setup(btContactSolverInfo& solverInfo, btConstraintSolver* s, btDispatcher* d, btIDebugDraw* dd,
             btAlignedObjectArray<btTypedConstraint*>& sortedConstraints) {
    info = &solverInfo;
    solver = s;
    dispatcher = d;
    draw = dd;
    numSorted = sortedConstraints.size();
    sorted = numSorted ? &sortedConstraints[0] : nullptr;
    bodies.resize(0);
    manifolds.resize(0);
    constraints.resize(0);
  }

  void processIsland(btCollisionObject** islandBodies, int numBodies, btPersistentManifold** islandManifolds,
                     int numManifolds, int island) override {
    if (island < 0) {
      solver->solveGroup(islandBodies, numBodies, islandManifolds, numManifolds, sorted, numSorted, *info, draw,
                         dispatcher);
      return;
    }
    btTypedConstraint** first = nullptr;
    int count = 0;
    int i = 0;
    for (; i < numSorted; ++i) {
      if (IslandOf(sorted[i]) == island) {
        first = &sorted[i];
        break;
      }
    }
    for (; i < numSorted; ++i)
      if (IslandOf(sorted[i]) == island) ++count;
    if (info->m_minimumSolverBatchSize <= 1) {
      solver->solveGroup(islandBodies, numBodies, islandManifolds, numManifolds, first, count, *info, draw, dispatcher);
      return;
    }
    for (i = 0; i < numBodies; ++i) bodies.push_back(islandBodies[i]);
    for (i = 0; i < numManifolds; ++i) manifolds.push_back(islandManifolds[i]);
    for (i = 0; i < count; ++i) constraints.push_back(first[i]);
    if (constraints.size() + manifolds.size() > info->m_minimumSolverBatchSize) Flush();
  }

  void Flush() {
    solver->solveGroup(bodies.size() ? &bodies[0] : nullptr, bodies.size(), manifolds.size() ? &manifolds[0] : nullptr,
                       manifolds.size(), constraints.size() ? &constraints[0] : nullptr, constraints.size(), *info,
                       draw, dispatcher);
    bodies.resize(0);
    manifolds.resize(0);
    constraints.resize(0);
  }

  btContactSolverInfo* info = nullptr;
  btConstraintSolver* solver = nullptr;
  btDispatcher* dispatcher = nullptr;
  btIDebugDraw* draw = nullptr;
  btTypedConstraint** sorted = nullptr;
  int numSorted = 0;
  btAlignedObjectArray<btCollisionObject*> bodies;
  btAlignedObjectArray<btPersistentManifold*> manifolds;
  btAlignedObjectArray<btTypedConstraint*> constraints;
};

StepWorld::StepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                     btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), pairWatch_(std::make_unique<PairWatch>(*this)),
      batch_(std::make_unique<IslandBatch>()) {
  getPairCache()->setInternalGhostPairCallback(pairWatch_.get());
}

StepWorld::~StepWorld() { getPairCache()->setInternalGhostPairCallback(nullptr); }

// A static or kinematic object ends every island pass with no island, no solver body and a whole
// step's motion; it is given that once, when it first comes into the islands' sight. Only the
// solver changes it afterwards, taking a kinematic body for one of its own while it solves.
void StepWorld::RefreshIslandObjects() {
  dynamic_.resize(0);
  dynamicIndex_.resize(0);
  fixedBodies_.resize(0);
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (Dynamic(*o)) {
      dynamic_.push_back(o);
      dynamicIndex_.push_back(i);
      continue;
    }
    o->setIslandTag(-1);
    o->setCompanionId(-2);
    o->setHitFraction(1);
    if (btRigidBody* b = btRigidBody::upcast(o)) fixedBodies_.push_back(b);
  }
  islandObjectsStale_ = false;
  joiningStale_ = true;
}

void StepWorld::UniteJoiningPairs() {
  if (joiningStale_) {
    joining_.resize(0);
    btOverlappingPairCache* cache = getPairCache();
    const int n = cache->getNumOverlappingPairs();
    const btBroadphasePair* pairs = n ? cache->getOverlappingPairArrayPtr() : nullptr;
    for (int i = 0; i < n; ++i) {
      auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
      auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
      if (Joins(a) && Joins(b)) joining_.push_back({a, b});
    }
    joiningStale_ = false;
  }
  btUnionFind& uf = getSimulationIslandManager()->getUnionFind();
  for (int i = 0; i < joining_.size(); ++i)
    uf.unite(joining_[i].first->getIslandTag(), joining_[i].second->getIslandTag());
}

void StepWorld::calculateSimulationIslands() {
  if (islandObjectsStale_) RefreshIslandObjects();
  btSimulationIslandManager& islands = *getSimulationIslandManager();
  const int n = dynamic_.size();
  islands.initUnionFind(n);
  for (int k = 0; k < n; ++k) {
    dynamic_[k]->setIslandTag(k);
    dynamic_[k]->setCompanionId(-1);
    dynamic_[k]->setHitFraction(1);
  }
  UniteJoiningPairs();
  btUnionFind& uf = islands.getUnionFind();
  for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
    const btCollisionObject* a = m_predictiveManifolds[i]->getBody0();
    const btCollisionObject* b = m_predictiveManifolds[i]->getBody1();
    if (a && Dynamic(*a) && b && Dynamic(*b)) uf.unite(a->getIslandTag(), b->getIslandTag());
  }
  for (int i = 0; i < m_constraints.size(); ++i) {
    const btTypedConstraint* c = m_constraints[i];
    if (!c->isEnabled()) continue;
    const btRigidBody& a = c->getRigidBodyA();
    const btRigidBody& b = c->getRigidBodyB();
    if (Dynamic(a) && Dynamic(b)) uf.unite(a.getIslandTag(), b.getIslandTag());
  }
  for (int k = 0; k < n; ++k) {
    dynamic_[k]->setIslandTag(uf.find(k));
    uf.getElement(k).m_sz = dynamicIndex_[k];
    dynamic_[k]->setCompanionId(-1);
  }
  for (int i = 0; i < fixedBodies_.size(); ++i) fixedBodies_[i]->setCompanionId(-2);
}

// Whether every dynamic body is asleep before the islands are built: then each island sleeps on
// as it is, and only a body woken by a kinematic contact makes one worth solving.
bool StepWorld::AllAsleep() const {
  for (int k = 0; k < dynamic_.size(); ++k)
    if (dynamic_[k]->getActivationState() != ISLAND_SLEEPING) return false;
  return true;
}

bool StepWorld::AnyAwake() const {
  for (int k = 0; k < dynamic_.size(); ++k)
    if (dynamic_[k]->isActive()) return true;
  return false;
}

void StepWorld::SleepOrWakeIslands() {
  btUnionFind& uf = getSimulationIslandManager()->getUnionFind();
  const int n = uf.getNumElements();
  for (int start = 0, end = 0; start < n; start = end) {
    const int island = uf.getElement(start).m_id;
    for (end = start + 1; end < n && uf.getElement(end).m_id == island; ++end) {
    }
    bool allSleeping = true;
    for (int k = start; k < end && allSleeping; ++k) {
      const btCollisionObject* o = m_collisionObjects[uf.getElement(k).m_sz];
      const int state = o->getActivationState();
      if (o->getIslandTag() == island && (state == ACTIVE_TAG || state == DISABLE_DEACTIVATION)) allSleeping = false;
    }
    for (int k = start; k < end; ++k) {
      btCollisionObject* o = m_collisionObjects[uf.getElement(k).m_sz];
      if (o->getIslandTag() != island) continue;
      if (allSleeping) {
        o->setActivationState(ISLAND_SLEEPING);
      } else if (o->getActivationState() == ISLAND_SLEEPING) {
        o->setActivationState(WANTS_DEACTIVATION);
        o->setDeactivationTime(0);
      }
    }
  }
}

void StepWorld::WakeByManifolds() {
  btDispatcher* dispatcher = getDispatcher();
  const bool deterministic = getDispatchInfo().m_deterministicOverlappingPairs;
  const bool split = getSimulationIslandManager()->getSplitIslands();
  const int n = dispatcher->getNumManifolds();
  btPersistentManifold* const* manifolds = n ? dispatcher->getInternalManifoldPointer() : nullptr;
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = manifolds[i];
    if (deterministic && m->getNumContacts() == 0) continue;
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    // Between two static or kinematic objects a manifold wakes nothing and needs no response.
    if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) continue;
    if (a->getActivationState() == ISLAND_SLEEPING && b->getActivationState() == ISLAND_SLEEPING) continue;
    if (a->isKinematicObject() && a->getActivationState() != ISLAND_SLEEPING && a->hasContactResponse()) b->activate();
    if (b->isKinematicObject() && b->getActivationState() != ISLAND_SLEEPING && b->hasContactResponse()) a->activate();
    if (split && dispatcher->needsResponse(a, b)) islandManifolds_.push_back(m);
  }
}

void StepWorld::ProcessIslands(IslandBatch& batch) {
  btSimulationIslandManager& islands = *getSimulationIslandManager();
  btDispatcher* dispatcher = getDispatcher();
  if (!islands.getSplitIslands()) {
    batch.processIsland(&m_collisionObjects[0], m_collisionObjects.size(), dispatcher->getInternalManifoldPointer(),
                        dispatcher->getNumManifolds(), -1);
    return;
  }
  if (getDispatchInfo().m_deterministicOverlappingPairs) {
    islandManifolds_.quickSort(ByIslandAndIds());
  } else {
    islandManifolds_.quickSort(ByIsland());
  }
  btUnionFind& uf = islands.getUnionFind();
  const int n = uf.getNumElements();
  const int numManifolds = islandManifolds_.size();
  int startManifold = 0, endManifold = 1;
  for (int start = 0, end = 0; start < n; start = end) {
    const int island = uf.getElement(start).m_id;
    bool sleeping = true;
    for (end = start; end < n && uf.getElement(end).m_id == island; ++end) {
      btCollisionObject* o = m_collisionObjects[uf.getElement(end).m_sz];
      islandBodies_.push_back(o);
      if (o->isActive()) sleeping = false;
    }
    btPersistentManifold** first = nullptr;
    int count = 0;
    if (startManifold < numManifolds && IslandOf(islandManifolds_[startManifold]) == island) {
      first = &islandManifolds_[startManifold];
      for (endManifold = startManifold + 1;
           endManifold < numManifolds && IslandOf(islandManifolds_[endManifold]) == island; ++endManifold) {
      }
      count = endManifold - startManifold;
    }
    if (!sleeping) batch.processIsland(&islandBodies_[0], islandBodies_.size(), first, count, island);
    if (count) startManifold = endManifold;
    islandBodies_.resize(0);
  }
}

void StepWorld::solveConstraints(btContactSolverInfo& info) {
  m_sortedConstraints.resize(m_constraints.size());
  for (int i = 0; i < m_constraints.size(); ++i) m_sortedConstraints[i] = m_constraints[i];
  m_sortedConstraints.quickSort(ByIsland());
  IslandBatch& batch = *batch_;
  batch.Setup(info, m_constraintSolver, getDispatcher(), getDebugDrawer(), m_sortedConstraints);
  m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
  btUnionFind& uf = getSimulationIslandManager()->getUnionFind();
  islandManifolds_.resize(0);
  // Unsplit, Bullet hands the solver every object at every step, asleep or not.
  if (getSimulationIslandManager()->getSplitIslands() && AllAsleep()) {
    // Putting asleep islands to sleep changes nothing, so the wakes come first, and the islands
    // are sorted only when one woke (the order of the islands decides no sleeping one's state).
    WakeByManifolds();
    if (AnyAwake()) {
      uf.sortIslands();
      ProcessIslands(batch);
    }
  } else {
    uf.sortIslands();
    SleepOrWakeIslands();
    WakeByManifolds();
    ProcessIslands(batch);
  }
  batch.Flush();
  m_constraintSolver->allSolved(info, m_debugDrawer);
}

}  // namespace engine::detail
