// Trigger and collision callbacks: this step's touching pairs, read from Bullet's contact
// manifolds, compared with the last step's.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace engine::detail {

namespace {

// Solid contacts count as touching a little before they meet; triggers need a real overlap.
constexpr float kTouchDistance = 0.01f;
constexpr std::uint8_t kStayHook = BehaviourHooks::TriggerStay;

// Entry by entry: with no padding in them, equal bytes are equal fields.
template <class T>
bool SameGathering(const std::vector<T>& a, const std::vector<T>& b) {
  static_assert(std::has_unique_object_representations_v<T>);
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

Vector3 VelocityOf(const ColliderState& s) {
  const BodyState* b = s.body;
  if (!b || !b->inWorld) return Vector3::zero;
  return b->kinematic ? FromBt(b->rb->getLinearVelocity()) : b->preStepVelocity;
}

bool Alive(const Ref<Collider>& r, std::uint32_t epoch) {
  Collider* c = r.get();
  if (!c || c->destroyPending()) return false;
  ColliderState* s = PhysicsWorld::Get().StateOf(*c);
  return s && s->inWorld && s->epoch == epoch;
}

// Every behaviour on the collider's object, then on its body's object when that is another one,
// that overrides `hook` (the others would do nothing with the call).
std::vector<Ref<Behaviour>> Receivers(const Collider& c, std::uint8_t hook) {
  std::vector<Ref<Behaviour>> out;
  auto add = [&](const GameObject& g) {
    for (auto& comp : g.components())
      if (Behaviour* b = comp->AsBehaviour(); b && b->Overrides(hook)) out.emplace_back(b);
  };
  add(c.gameObject());
  ColliderState* s = PhysicsWorld::Get().StateOf(c);
  if (s && s->body && &s->body->rigidbody->gameObject() != &c.gameObject()) add(s->body->rigidbody->gameObject());
  return out;
}

// What one side of a new contact receives about the other.
Collision Describe(const ColliderState& other, const Vector3& relativeVelocity, std::vector<ContactPoint> contacts) {
  Collision c;
  c.collider = other.collider;
  if (other.body) c.rigidbody = other.body->rigidbody;
  GameObject& g = other.body ? other.body->rigidbody->gameObject() : other.collider->gameObject();
  c.gameObject = &g;
  c.transform = &g.transform();
  c.relativeVelocity = relativeVelocity;
  c.contacts = std::move(contacts);
  return c;
}

bool Less(std::uint64_t a0, std::uint64_t b0, std::uint64_t a1, std::uint64_t b1) {
  return a0 != a1 ? a0 < a1 : b0 < b1;
}

}  // namespace

// std::sort's moves follow from its comparisons alone, so sorting places by the same keys gives
// the order sorting the contacts would, ties included; and the same keys in the same order as at
// the last step (the usual case: manifolds come and go rarely) give the same places again.
void PhysicsWorld::SortPairs() {
  const std::size_t n = pairs_.size();
  bool same = n == gatheredIds_.size();
  for (std::size_t i = 0; same && i < n; ++i)
    same = pairs_[i].idA == gatheredIds_[i].first && pairs_[i].idB == gatheredIds_[i].second;
  if (!same) {
    ++gatheredVersion_;
    gatheredIds_.resize(n);
    sortedPlaces_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      gatheredIds_[i] = {pairs_[i].idA, pairs_[i].idB};
      sortedPlaces_[i] = static_cast<std::uint32_t>(i);
    }
    std::sort(sortedPlaces_.begin(), sortedPlaces_.end(), [this](std::uint32_t x, std::uint32_t y) {
      return Less(gatheredIds_[x].first, gatheredIds_[x].second, gatheredIds_[y].first, gatheredIds_[y].second);
    });
  }
  sortedPairs_.resize(n);
  for (std::size_t k = 0; k < n; ++k) sortedPairs_[k] = pairs_[sortedPlaces_[k]];
  std::swap(pairs_, sortedPairs_);
}

void PhysicsWorld::DispatchEvents() {
  // One manifold holds the points of one pair of colliders (compound children get their own).
  // Entries are written over the list's room and it is cut to length after.
  std::size_t count = 0;
  const int manifolds = dispatcher_->getNumManifolds();
  if (sidesObjects_ != worldObjects_ || sidesLinks_ != bodyLinks_) {
    gatheredSides_.clear();
    sidesObjects_ = worldObjects_;
    sidesLinks_ = bodyLinks_;
  }
  if (gatheredSides_.size() < static_cast<std::size_t>(manifolds))
    gatheredSides_.resize(static_cast<std::size_t>(manifolds));
  // Read once: nothing below makes or frees a manifold or a side.
  btPersistentManifold* const* all = manifolds ? dispatcher_->getInternalManifoldPointer() : nullptr;
  GatheredSides* sidesOf = gatheredSides_.data();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = all[m];
    const int n = manifold->getNumContacts();
    if (n == 0) continue;
    const btManifoldPoint& first = manifold->getContactPoint(0);
    GatheredSides& sides = sidesOf[m];
    if (sides.object0 != manifold->getBody0() || sides.object1 != manifold->getBody1() ||
        sides.index0 != first.m_index0 || sides.index1 != first.m_index1) {
      sides = {manifold->getBody0(), manifold->getBody1(), first.m_index0, first.m_index1};
      ColliderState* s0 = Resolve(manifold->getBody0(), first.m_index0);
      ColliderState* s1 = Resolve(manifold->getBody1(), first.m_index1);
      if (s0 && s1 && s0 != s1 && s0->inWorld && s1->inWorld) {
        if (s1->collider->id() < s0->collider->id()) std::swap(s0, s1);
        sides.a = s0;
        sides.b = s1;
        sides.trigger = s0->trigger || s1->trigger;
      }
    }
    ColliderState* s0 = sides.a;
    ColliderState* s1 = sides.b;
    if (!s0) continue;
    if (s0->collider->destroyPending() || s1->collider->destroyPending()) continue;
    const bool trigger = sides.trigger;
    // Touching when the nearest point is within reach, that is when some point is.
    const float reach = trigger ? 0.0f : kTouchDistance;
    int i = 0;
    while (i < n && !(manifold->getContactPoint(i).getDistance() <= reach)) ++i;
    if (i == n) continue;
    if (count == gathered_.size()) gathered_.emplace_back();
    GatheredPair& g = gathered_[count++];
    g.a = s0;
    g.b = s1;
    g.idA = s0->collider->id();
    g.idB = s1->collider->id();
    g.epochA = s0->epoch;
    g.epochB = s1->epoch;
    g.manifold = m;
    g.trigger = trigger;
  }
  gathered_.resize(count);
  // The hooks read below stand while no component comes or goes and no collider changes body.
  const std::uint64_t componentsAtGather = GameObject::componentsStamp();
  const std::uint64_t bodyLinksAtGather = bodyLinks_;
  enum class Kind { Exit, Enter, CollisionEnter, Stay };
  struct Event {
    Kind kind;
    const Contact* pair;
    std::vector<ContactPoint> points;  // for a new contact, as its first collider sees them
    Vector3 velocityA, velocityB;
  };
  // One list per kind, each in pair order: delivered kind by kind, exits first. Kept from step to
  // step for their room only (a step never runs inside another).
  static std::vector<Event> byKind[4];
  for (auto& list : byKind) list.clear();
  auto push = [&](Event&& e) { byKind[static_cast<int>(e.kind)].push_back(std::move(e)); };
  auto enter = [&](const Contact& c) {
    if (c.trigger) return push({Kind::Enter, &c, {}, {}, {}});
    // Read now: a callback may free the manifold.
    Event e{Kind::CollisionEnter, &c, {}, {}, {}};
    const ColliderState* a = c.a->state_.get();
    const ColliderState* b = c.b->state_.get();
    e.velocityA = VelocityOf(*a);
    e.velocityB = VelocityOf(*b);
    const btPersistentManifold& m = *c.manifold;
    const bool aIsBody0 = Resolve(m.getBody0(), m.getContactPoint(0).m_index0) == a;
    for (int i = 0; i < m.getNumContacts(); ++i) {
      const btManifoldPoint& p = m.getContactPoint(i);
      if (p.getDistance() > kTouchDistance) continue;
      ContactPoint cp;
      cp.point = FromBt((p.m_positionWorldOnA + p.m_positionWorldOnB) * 0.5f);
      // Bullet's normal points from body 1 towards body 0.
      cp.normal = aIsBody0 ? FromBt(p.m_normalWorldOnB) : -FromBt(p.m_normalWorldOnB);
      cp.separation = p.getDistance();
      cp.thisCollider = c.a;
      cp.otherCollider = c.b;
      e.points.push_back(cp);
    }
    push(std::move(e));
  };
  auto same = [](const Contact& x, const Contact& y) {
    return x.epochA == y.epochA && x.epochB == y.epochB && x.trigger == y.trigger;
  };
  auto exit = [&](const Contact& c) {
    // Gone apart while both stayed: an exit. A collider that left the world says nothing.
    if (c.trigger && Alive(c.a, c.epochA) && Alive(c.b, c.epochB)) push({Kind::Exit, &c, {}, {}, {}});
  };
  auto met = [&](Contact& now, const Contact& before) {
    if (!same(now, before)) {
      if (!now.trigger) exit(before);
      enter(now);
    } else if (now.trigger) {
      now.stay = true;  // delivered last, from the pairs themselves
    }
  };
  // A contact is made of its manifold's colliders, their ids and epochs, the trigger flag and
  // the hooks alone (its points are read only for an enter, and dropped after the step). The same
  // of those for the same manifolds as at the last gathering, with the same stamps (so the same
  // hooks), make the same pairs in the same places, each meeting itself: nothing but the
  // triggers' stays, from the last step's pairs as they stand.
  if (SameGathering(gathered_, lastGathered_) && componentsAtGather == lastGatherComponents_ &&
      bodyLinksAtGather == lastGatherLinks_) {
    if (lastPairsFresh_)
      for (Contact& c : lastPairs_) c.stay = c.trigger;
    lastPairsFresh_ = false;
  } else {
    pairs_.clear();
    for (const GatheredPair& g : gathered_)
      pairs_.push_back({g.idA, g.idB, g.a->collider, g.b->collider, g.epochA, g.epochB, g.trigger != 0,
                        dispatcher_->getManifoldByIndexInternal(g.manifold), ReceiverHooks(*g.a), ReceiverHooks(*g.b)});
    SortPairs();
    pairs_.erase(std::unique(pairs_.begin(), pairs_.end(),
                             [](const Contact& x, const Contact& y) { return x.idA == y.idA && x.idB == y.idB; }),
                 pairs_.end());
    std::size_t i = 0, j = 0;
    if (lastPairsVersion_ == gatheredVersion_ && pairs_.size() == lastPairs_.size()) {
      // The same ids in the same places as at the last step: every pair meets its own.
      for (; i < pairs_.size(); ++i) met(pairs_[i], lastPairs_[i]);
      j = i;
    }
    while (i < pairs_.size() || j < lastPairs_.size()) {
      const Contact* now = i < pairs_.size() ? &pairs_[i] : nullptr;
      const Contact* before = j < lastPairs_.size() ? &lastPairs_[j] : nullptr;
      if (now && (!before || Less(now->idA, now->idB, before->idA, before->idB))) {
        enter(*now);
        ++i;
      } else if (before && (!now || Less(before->idA, before->idB, now->idA, now->idB))) {
        exit(*before);
        ++j;
      } else {
        met(pairs_[i], *before);
        ++i;
        ++j;
      }
    }
    for (Contact& c : pairs_) c.manifold = nullptr;
    std::swap(lastPairs_, pairs_);
    lastPairsVersion_ = gatheredVersion_;
    heardStays_.clear();
    for (std::size_t k = 0; k < lastPairs_.size(); ++k)
      if ((lastPairs_[k].hooksA | lastPairs_[k].hooksB) & kStayHook)
        heardStays_.push_back(static_cast<std::uint32_t>(k));
    std::swap(gathered_, lastGathered_);
    lastGatherComponents_ = componentsAtGather;
    lastGatherLinks_ = bodyLinksAtGather;
    lastPairsFresh_ = true;
  }

  // Callbacks may move, disable or destroy anything; each one re-checks that both sides remain.
  auto deliverEvent = [&](Kind kind, const Contact& c, const Event* e) {
    const std::uint8_t hook = kind == Kind::Exit    ? BehaviourHooks::TriggerExit
                              : kind == Kind::Enter ? BehaviourHooks::TriggerEnter
                              : kind == Kind::Stay  ? BehaviourHooks::TriggerStay
                                                    : BehaviourHooks::CollisionEnter;
    auto deliver = [&](const Ref<Collider>& self, std::uint32_t selfEpoch, std::uint8_t selfHooks,
                       const Ref<Collider>& other, std::uint32_t otherEpoch, auto&& call) {
      // Nobody on this side listens (most stays): nothing more to check.
      if (!(selfHooks & hook) && GameObject::componentsStamp() == componentsAtGather &&
          bodyLinks_ == bodyLinksAtGather)
        return;
      Collider* selfCollider = self.get();
      if (!selfCollider || !selfCollider->state_ || !(ReceiverHooks(*selfCollider->state_) & hook)) return;
      if (!Alive(self, selfEpoch) || !Alive(other, otherEpoch)) return;
      for (auto& r : Receivers(*self.get(), hook)) {
        if (!Alive(self, selfEpoch) || !Alive(other, otherEpoch)) return;
        Behaviour* b = r.get();
        if (!b || b->destroyPending() || !b->gameObject().activeInHierarchy()) continue;
        call(*b, *other.get());
      }
    };
    auto both = [&](auto&& call) {
      // An exit's pair was gathered at the last step: its hooks may be out of date.
      const std::uint8_t unknown = 0xff;
      const std::uint8_t hooksA = kind == Kind::Exit ? unknown : c.hooksA;
      const std::uint8_t hooksB = kind == Kind::Exit ? unknown : c.hooksB;
      deliver(c.a, c.epochA, hooksA, c.b, c.epochB, [&](Behaviour& b, Collider& other) { call(b, other, true); });
      deliver(c.b, c.epochB, hooksB, c.a, c.epochA, [&](Behaviour& b, Collider& other) { call(b, other, false); });
    };
    switch (kind) {
      case Kind::Exit: both([](Behaviour& b, Collider& other, bool) { b.OnTriggerExit(other); }); break;
      case Kind::Enter: both([](Behaviour& b, Collider& other, bool) { b.OnTriggerEnter(other); }); break;
      case Kind::Stay: both([](Behaviour& b, Collider& other, bool) { b.OnTriggerStay(other); }); break;
      case Kind::CollisionEnter:
        both([&](Behaviour& b, Collider& other, bool firstSide) {
          ColliderState* os = StateOf(other);
          if (!os) return;
          std::vector<ContactPoint> points = e->points;
          if (!firstSide)
            for (auto& p : points) {
              p.normal = -p.normal;
              std::swap(p.thisCollider, p.otherCollider);
            }
          Vector3 rel = firstSide ? e->velocityB - e->velocityA : e->velocityA - e->velocityB;
          b.OnCollisionEnter(Describe(*os, rel, std::move(points)));
        });
        break;
    }
  };
  for (auto& list : byKind)
    for (Event& e : list) deliverEvent(e.kind, *e.pair, &e);
  // Stays go last, in pair order; a pair neither side hears is passed over while no component
  // came or went and no collider changed body (a listener added by a callback hears the rest).
  auto unchanged = [&] {
    return GameObject::componentsStamp() == componentsAtGather && bodyLinks_ == bodyLinksAtGather;
  };
  std::size_t next = 0;  // in heardStays_
  for (std::size_t i = 0; i < lastPairs_.size(); ++i) {
    if (unchanged()) {
      // Every pair before the next one a side hears would be passed over: straight to that one.
      while (next < heardStays_.size() && heardStays_[next] < i) ++next;
      if (next == heardStays_.size()) break;
      i = heardStays_[next];
    }
    const Contact& c = lastPairs_[i];
    if (!c.stay) continue;
    if (!((c.hooksA | c.hooksB) & kStayHook) && unchanged()) continue;
    deliverEvent(Kind::Stay, c, nullptr);
  }
  for (auto& list : byKind) list.clear();
}

}  // namespace engine::detail
