// Trigger and collision callbacks: this step's touching pairs, read from Bullet's contact
// manifolds, compared with the last step's.
#include <algorithm>
#include <unordered_map>

#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace engine::detail {

namespace {

// Solid contacts count as touching a little before they meet; triggers need a real overlap.
constexpr float kTouchDistance = 0.01f;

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

// Every behaviour on the collider's object, then on its body's object when that is another one.
std::vector<Ref<Behaviour>> Receivers(const Collider& c) {
  std::vector<Ref<Behaviour>> out;
  auto add = [&](const GameObject& g) {
    for (auto& comp : g.components())
      if (auto* b = dynamic_cast<Behaviour*>(comp.get())) out.emplace_back(b);
  };
  add(c.gameObject());
  ColliderState* s = PhysicsWorld::Get().StateOf(c);
  if (s && s->body && &s->body->rigidbody->gameObject() != &c.gameObject()) add(s->body->rigidbody->gameObject());
  return out;
}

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

}  // namespace

void PhysicsWorld::DispatchEvents() {
  pairs_.clear();
  std::unordered_map<PairKey, std::size_t, PairKeyHash> index;
  const int manifolds = dispatcher_->getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
    const int n = manifold->getNumContacts();
    for (int i = 0; i < n; ++i) {
      const btManifoldPoint& p = manifold->getContactPoint(i);
      ColliderState* s0 = Resolve(manifold->getBody0(), p.m_index0);
      ColliderState* s1 = Resolve(manifold->getBody1(), p.m_index1);
      if (!s0 || !s1 || s0 == s1 || !s0->inWorld || !s1->inWorld) continue;
      if (s0->collider->destroyPending() || s1->collider->destroyPending()) continue;
      const bool trigger = s0->trigger || s1->trigger;
      const float d = p.getDistance();
      if (d > (trigger ? 0.0f : kTouchDistance)) continue;
      // Ordered by creation; the normal is stored as seen by the first (from the second to it).
      const bool swap = s1->collider->id() < s0->collider->id();
      ColliderState* a = swap ? s1 : s0;
      ColliderState* b = swap ? s0 : s1;
      PairKey key{a->collider->id(), b->collider->id()};
      auto [it, fresh] = index.emplace(key, pairs_.size());
      if (fresh) {
        Contact c;
        c.idA = key.a;
        c.idB = key.b;
        c.a = a->collider;
        c.b = b->collider;
        c.epochA = a->epoch;
        c.epochB = b->epoch;
        c.trigger = trigger;
        c.minDistance = d;
        c.velocityA = VelocityOf(*a);
        c.velocityB = VelocityOf(*b);
        pairs_.push_back(std::move(c));
      }
      Contact& c = pairs_[it->second];
      c.minDistance = std::min(c.minDistance, d);
      if (!trigger) {
        // Bullet's normal points from body 1 towards body 0.
        Vector3 normal = FromBt(p.m_normalWorldOnB);
        if (swap) normal = -normal;
        ContactPoint cp;
        cp.point = FromBt((p.m_positionWorldOnA + p.m_positionWorldOnB) * 0.5f);
        cp.normal = normal;
        cp.separation = d;
        cp.thisCollider = a->collider;
        cp.otherCollider = b->collider;
        c.points.push_back(cp);
      }
    }
  }
  std::sort(pairs_.begin(), pairs_.end(),
            [](const Contact& x, const Contact& y) { return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB; });

  enum class Kind { Exit, Enter, CollisionEnter, Stay };
  struct Event {
    Kind kind;
    const Contact* pair;
  };
  std::vector<Event> events;
  auto same = [](const Contact& x, const Contact& y) {
    return x.idA == y.idA && x.idB == y.idB && x.epochA == y.epochA && x.epochB == y.epochB && x.trigger == y.trigger;
  };
  std::size_t i = 0, j = 0;
  while (i < pairs_.size() || j < lastPairs_.size()) {
    const Contact* now = i < pairs_.size() ? &pairs_[i] : nullptr;
    const Contact* before = j < lastPairs_.size() ? &lastPairs_[j] : nullptr;
    bool nowFirst = now && (!before || now->idA < before->idA || (now->idA == before->idA && now->idB < before->idB));
    bool beforeFirst = before && (!now || before->idA < now->idA || (before->idA == now->idA && before->idB < now->idB));
    if (nowFirst) {
      events.push_back({now->trigger ? Kind::Enter : Kind::CollisionEnter, now});
      ++i;
    } else if (beforeFirst) {
      // Gone apart while both stayed: an exit. A collider that left the world says nothing.
      if (before->trigger && Alive(before->a, before->epochA) && Alive(before->b, before->epochB))
        events.push_back({Kind::Exit, before});
      ++j;
    } else {
      if (!same(*now, *before)) {
        if (before->trigger && !now->trigger && Alive(before->a, before->epochA) && Alive(before->b, before->epochB))
          events.push_back({Kind::Exit, before});
        events.push_back({now->trigger ? Kind::Enter : Kind::CollisionEnter, now});
      } else if (now->trigger) {
        events.push_back({Kind::Stay, now});
      }
      ++i;
      ++j;
    }
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& x, const Event& y) { return static_cast<int>(x.kind) < static_cast<int>(y.kind); });

  // Callbacks may move, disable or destroy anything; each one re-checks that both sides remain.
  std::swap(lastPairs_, pairs_);
  for (const Event& e : events) {
    const Contact& c = *e.pair;
    auto deliver = [&](const Ref<Collider>& self, std::uint32_t selfEpoch, const Ref<Collider>& other,
                       std::uint32_t otherEpoch, auto&& call) {
      if (!Alive(self, selfEpoch) || !Alive(other, otherEpoch)) return;
      for (auto& r : Receivers(*self.get())) {
        if (!Alive(self, selfEpoch) || !Alive(other, otherEpoch)) return;
        Behaviour* b = r.get();
        if (!b || b->destroyPending() || !b->gameObject().activeInHierarchy()) continue;
        call(*b, *other.get());
      }
    };
    auto both = [&](auto&& call) {
      deliver(c.a, c.epochA, c.b, c.epochB, [&](Behaviour& b, Collider& other) { call(b, other, true); });
      deliver(c.b, c.epochB, c.a, c.epochA, [&](Behaviour& b, Collider& other) { call(b, other, false); });
    };
    switch (e.kind) {
      case Kind::Exit:
        both([](Behaviour& b, Collider& other, bool) { b.OnTriggerExit(other); });
        break;
      case Kind::Enter:
        both([](Behaviour& b, Collider& other, bool) { b.OnTriggerEnter(other); });
        break;
      case Kind::Stay:
        both([](Behaviour& b, Collider& other, bool) { b.OnTriggerStay(other); });
        break;
      case Kind::CollisionEnter: {
        both([&](Behaviour& b, Collider& other, bool firstSide) {
          ColliderState* os = StateOf(other);
          if (!os) return;
          std::vector<ContactPoint> points = c.points;
          if (!firstSide)
            for (auto& p : points) {
              p.normal = -p.normal;
              std::swap(p.thisCollider, p.otherCollider);
            }
          Vector3 rel = firstSide ? c.velocityB - c.velocityA : c.velocityA - c.velocityB;
          b.OnCollisionEnter(Describe(*os, rel, std::move(points)));
        });
        break;
      }
    }
  }
}

}  // namespace engine::detail
