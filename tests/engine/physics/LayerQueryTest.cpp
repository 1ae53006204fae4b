// Overlap queries on a mask whose layers hold few colliders take a shortcut past the broadphase;
// these check it finds what the broadphase finds, as colliders change layer, come and go.
#include <random>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using Names_ = std::vector<std::string>;

constexpr int kFew = 8;     // a handful of colliders near the origin
constexpr int kOther = 9;   // another small layer
// Layer numbers become bits by 1 << layer.
constexpr int kCrowd = 20;  // hundreds, far away: a mask with it goes through the broadphase

class LayerQueryTest : public PhysicsTest {
 protected:
  // The crowd lies at y = 500, far beyond the reach of the queries near the origin. Adding its
  // layer to a mask can therefore change the route a query takes but not its answer.
  LayerQueryTest() {
    for (int i = 0; i < 300; ++i)
      Box("crowd" + std::to_string(i), {static_cast<float>(i % 20) * 3, 500, static_cast<float>(i / 20) * 3},
          Vector3::one, kCrowd);
  }
  static constexpr int kCrowdBit = 1 << kCrowd;

  // The same query both ways: on `mask` alone, and with the far crowd's layer added.
  static std::vector<Collider*> Sphere2(const Vector3& at, float r, int mask, QueryTriggerInteraction q,
                                        std::vector<Collider*>& viaBroadphase) {
    // Both queries run back to back with nothing moved between them, so their results can be
    // compared directly.
    viaBroadphase = Physics::OverlapSphere(at, r, mask | kCrowdBit, q);
    return Physics::OverlapSphere(at, r, mask, q);
  }
};

TEST_F(LayerQueryTest, FewLayerQueriesFindWhatTheBroadphaseFinds) {
  // A fixed seed, so a failure comes back the same on the next run.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-6, 6), size(0.2f, 2.0f);
  for (int i = 0; i < 40; ++i) {
    // Layer goes by i % 3, shape by i % 4 and trigger by i % 5. These share no factor, so shapes,
    // layers and triggers mix: 14 colliders land on kOther and 26 on kFew.
    const int layer = i % 3 == 0 ? kOther : kFew;
    const Vector3 at(pos(rng), pos(rng) * 0.3f, pos(rng));
    const std::string name = "c" + std::to_string(i);
    Collider* c = nullptr;
    switch (i % 4) {
      case 0:
        c = Box(name, at, {size(rng), size(rng), size(rng)}, layer, Quaternion::Euler(0, pos(rng) * 15, 0));
        break;
      case 1: c = Sphere(name, at, size(rng) * 0.5f, layer); break;
      case 2: {
        auto* cap = Object(name, at, layer)->AddComponent<CapsuleCollider>();
        cap->radius = size(rng) * 0.3f;
        c = cap;
        break;
      }
      default: {
        auto* mesh = Object(name, at, layer)->AddComponent<MeshCollider>();
        mesh->primitive = "ramp";
        mesh->transform().SetLocalScale({2, 1, 2});
        c = mesh;
      }
    }
    c->isTrigger = i % 5 == 0;
  }
  // A kinematic body whose children sit on both small layers, and a falling one.
  GameObject* body = Object("body", {1, 0, 1});
  body->AddComponent<Rigidbody>()->isKinematic = true;
  for (int k = 0; k < 2; ++k) {
    // The parts straddle both layers, so a mask of one layer must find one part of the body and
    // leave out the other.
    auto* part = Box("part" + std::to_string(k), Vector3::zero, Vector3::one, k ? kOther : kFew);
    part->transform().SetParent(&body->transform(), false);
    part->transform().SetLocalPosition({k ? 1.5f : -1.5f, 0, 0});
  }
  Sphere("faller", {0, 3, 0}, 0.5f, kFew)->gameObject().AddComponent<Rigidbody>();
  world.Step(2);

  // Each small layer alone, then the two together, where results from both must be merged.
  const int masks[] = {1 << kFew, 1 << kOther, (1 << kFew) | (1 << kOther)};
  const QueryTriggerInteraction policies[] = {QueryTriggerInteraction::Collide, QueryTriggerInteraction::Ignore};
  int found = 0;
  for (int round = 0; round < 3; ++round) {
    // Moved by its transform with no step before the queries below, so both routes have to take in
    // the new pose by themselves.
    body->transform().SetPosition({pos(rng), 0, pos(rng)});
    for (int i = 0; i < 60; ++i) {
      const Vector3 at(pos(rng), pos(rng) * 0.3f, pos(rng));
      const float r = size(rng);
      const Vector3 half(size(rng), size(rng), size(rng));
      const Quaternion turn = Quaternion::Euler(pos(rng) * 10, pos(rng) * 30, 0);
      for (int mask : masks)
        for (QueryTriggerInteraction q : policies) {
          std::vector<Collider*> broad;
          auto direct = Sphere2(at, r, mask, q, broad);
          // Names keeps the order of the results, so this compares order and repeats as well as
          // the set found.
          ASSERT_EQ(Names(direct), Names(broad)) << "sphere " << i << " mask " << mask;
          found += static_cast<int>(direct.size());
          EXPECT_EQ(Names(Physics::OverlapBox(at, half, turn, mask, q)),
                    Names(Physics::OverlapBox(at, half, turn, mask | kCrowdBit, q)))
              << "box " << i;
          EXPECT_EQ(Physics::CheckSphere(at, r, mask, q), Physics::CheckSphere(at, r, mask | kCrowdBit, q));
        }
    }
    // Lets the faller drop between rounds, so the next round meets it elsewhere.
    world.Step(5);
  }
  // Two empty answers are equal too; without this total the comparisons could pass having found
  // nothing.
  EXPECT_GT(found, 200);  // the queries did find things
}

TEST_F(LayerQueryTest, ACollidersNewLayerCountsAtOnce) {
  auto* a = Sphere("a", Vector3::zero, 0.5f, kOther);
  world.Step();
  // An empty layer gives an empty result even though a collider sits right there on another one.
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3::zero, 1, 1 << kFew)), Names_{});
  a->gameObject().SetLayer(kFew);
  // No step since SetLayer: the query itself must see the change, and the old layer must have let
  // go of the collider.
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3::zero, 1, 1 << kFew)), Names_{"a"});
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3::zero, 1, 1 << kOther)), Names_{});
  // Into the crowd's layer and back: the crowded mask sees it, then the small one again.
  a->gameObject().SetLayer(kCrowd);
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3::zero, 1, kCrowdBit)), Names_{"a"});
  // The layer it passed through earlier must not have kept it.
  EXPECT_FALSE(Physics::CheckSphere(Vector3::zero, 1, 1 << kFew));
  a->gameObject().SetLayer(kOther);
  EXPECT_TRUE(Physics::CheckSphere(Vector3::zero, 1, 1 << kOther));
}

TEST_F(LayerQueryTest, DisabledDestroyedAndReenabledCollidersAreSeenAsToday) {
  auto* a = Sphere("a", Vector3::zero, 0.5f, kFew);
  // Spans x from 0 to 1, so it overlaps both the query sphere and a.
  auto* b = Box("b", {0.5f, 0, 0}, Vector3::one, kFew);
  world.Step();
  const int mask = 1 << kFew;
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3::zero, 1, mask)), (Names_{"a", "b"}));
  a->SetEnabled(false);
  // Again without a step: switching a collider or its object off or on shows in the very next
  // query.
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3::zero, 1, mask)), Names_{"b"});
  a->SetEnabled(true);
  b->gameObject().SetActive(false);
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3::zero, 1, mask)), Names_{"a"});
  b->gameObject().SetActive(true);
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3::zero, 1, mask)), (Names_{"a", "b"}));
  // Waiting to be destroyed already hides it; once gone, the others remain.
  Object::Destroy(&b->gameObject());
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3::zero, 1, mask)), Names_{"a"});
  world.Step();
  // The step carries out the destruction; a must still be found once b has left the layer.
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3::zero, 1, mask)), Names_{"a"});
  Object::Destroy(&a->gameObject());
  world.Step();
  // The last collider of the layer is gone, so the query runs on an empty layer.
  EXPECT_FALSE(Physics::CheckSphere(Vector3::zero, 1, mask));
}

TEST_F(LayerQueryTest, ACompoundBodyAnswersPerChildAndOnce) {
  GameObject* body = Object("body", Vector3::zero);
  body->AddComponent<Rigidbody>()->isKinematic = true;
  // Unit boxes side by side: at x = -1, 0 and 1 they cover -1.5 to -0.5, -0.5 to 0.5 and 0.5 to
  // 1.5.
  auto child = [&](const std::string& name, float x, int layer) {
    auto* c = Box(name, Vector3::zero, Vector3::one, layer);
    c->transform().SetParent(&body->transform(), false);
    c->transform().SetLocalPosition({x, 0, 0});
    return c;
  };
  child("left", -1, kFew);
  child("middle", 0, kFew);
  auto* right = child("right", 1, kOther);
  // Stands by itself, not under the body, so it stays put when the body moves.
  auto* sensor = Sphere("sensor", {0, 1, 0}, 0.5f, kFew);
  sensor->isTrigger = true;
  world.Step();
  // Children of one body come back as separate colliders, each a single time, and `right` is held
  // back by its layer.
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3::zero, 2, 1 << kFew)), (Names_{"left", "middle", "sensor"}));
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3::zero, 2, 1 << kFew, QueryTriggerInteraction::Ignore)),
            (Names_{"left", "middle"}));
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3::zero, 2, 1 << kOther)), Names_{"right"});
  // The next query names no trigger policy, so it follows this setting and misses the sensor. The
  // fixture resets it after the test.
  Physics::queriesHitTriggers = false;
  EXPECT_EQ(Names(Physics::OverlapBox(Vector3::zero, Vector3::one * 2, Quaternion::identity, ~kCrowdBit)),
            (Names_{"left", "middle", "right"}));
  // Only this child changes layer, not its body. The small sphere covers x from 0.8 to 1.2, inside
  // `right` alone.
  right->gameObject().SetLayer(kFew);
  EXPECT_EQ(Names(Physics::OverlapSphere({1, 0, 0}, 0.2f, 1 << kFew)), Names_{"right"});
  // The body moved by its transform: the shortcut sees it where it now is.
  body->transform().SetPosition({10, 0, 0});
  // The sensor stayed behind and reaches down to y = 0.5, inside this sphere; it doesn't count
  // because queriesHitTriggers is still off.
  EXPECT_FALSE(Physics::CheckSphere(Vector3::zero, 1, 1 << kFew));
  // The middle child now covers x from 9.5 to 10.5, and its neighbours lie outside the sphere.
  EXPECT_EQ(Names(Physics::OverlapSphere({10, 0, 0}, 0.2f, 1 << kFew)), Names_{"middle"});
}

}  // namespace
}  // namespace physics_test
