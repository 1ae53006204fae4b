// Rays that only ask whether something is there, on layers holding few colliders, test those
// colliders from lists kept between rays: every change to what lies on the layers must reach
// the next ray, with or without a step in between, and agree with the nearest-hit ray.
#include <functional>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

constexpr int kLayer = Layers::Obstacles;
constexpr int kMask = 1 << kLayer;

class YesNoRayTest : public PhysicsTest {
 protected:
  // Along x through the origin; QueryTriggerInteraction decides whether triggers count.
  static bool Ray(QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
    return Physics::Raycast({-5, 0, 0}, Vector3::right, 10, kMask, q);
  }
  static bool NearestRay(QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
    RaycastHit hit;
    return Physics::Raycast({-5, 0, 0}, Vector3::right, hit, 10, kMask, q);
  }
};

TEST_F(YesNoRayTest, EveryChangeOnTheLayersReachesTheNextRay) {
  const auto ignore = QueryTriggerInteraction::Ignore;
  struct Case {
    const char* name;
    std::function<GameObject*(std::vector<GameObject*>& made)> make;  // the subject; anything else into `made`
    std::function<void(GameObject&)> change;
    bool before, after;
    bool step = false;  // a step between the change and the ray
    QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal;
  };
  auto at = [](Vector3 p, int layer = kLayer) {
    return [p, layer](std::vector<GameObject*>&) { return &Box("subject", p, Vector3::one, layer)->gameObject(); };
  };
  const Case cases[] = {
      {"moved into the ray", at({0, 5, 0}),
       [](GameObject& g) {
         g.transform().SetPosition({0, 0, 0});
       },
       false, true},
      {"moved out of the ray", at({0, 0, 0}),
       [](GameObject& g) {
         g.transform().SetPosition({0, 5, 0});
       },
       true, false},
      {"its parent moved it into the ray",
       [](std::vector<GameObject*>& made) {
         GameObject* parent = Object("parent", {0, 5, 0});
         BoxCollider* b = Box("subject", {0, 5, 0}, Vector3::one, kLayer);
         b->transform().SetParent(&parent->transform());
         made.push_back(&b->gameObject());
         return parent;
       },
       [](GameObject& g) {
         g.transform().SetPosition({0, 0, 0});
       },
       false, true},
      {"grown into the ray", at({0, 1.5f, 0}),
       [](GameObject& g) {
         g.GetComponent<BoxCollider>()->size = {1, 4, 1};
       },
       false, true, true},
      {"disabled", at({0, 0, 0}), [](GameObject& g) { g.GetComponent<BoxCollider>()->SetEnabled(false); }, true, false},
      {"enabled again",
       [](std::vector<GameObject*>&) {
         BoxCollider* b = Box("subject", {0, 0, 0}, Vector3::one, kLayer);
         b->SetEnabled(false);
         return &b->gameObject();
       },
       [](GameObject& g) { g.GetComponent<BoxCollider>()->SetEnabled(true); }, false, true},
      {"deactivated", at({0, 0, 0}), [](GameObject& g) { g.SetActive(false); }, true, false},
      {"put on the layer", at({0, 0, 0}, 0), [](GameObject& g) { g.SetLayer(kLayer); }, false, true},
      {"taken off the layer", at({0, 0, 0}), [](GameObject& g) { g.SetLayer(0); }, true, false},
      {"made in the ray",
       [](std::vector<GameObject*>&) {
         return Object("holder", {0, 0, 0}, kLayer);
       },
       [](GameObject& g) { g.AddComponent<BoxCollider>(); }, false, true},
      {"destroyed", at({0, 0, 0}), [](GameObject& g) { Object::Destroy(g.GetComponent<BoxCollider>()); }, true, false,
       true},
      {"given a body, then moved into the ray", at({0, 5, 0}),
       [](GameObject& g) {
         g.AddComponent<Rigidbody>()->isKinematic = true;
         Physics::Raycast({-5, 0, 0}, Vector3::right, 10, kMask);
         g.transform().SetPosition({0, 0, 0});
       },
       false, true},
      {"a falling body comes to the ray",
       [](std::vector<GameObject*>& made) {
         made.push_back(&Box("floor", {0, -1, 0}, {10, 1, 10}, 0)->gameObject());
         GameObject* g = Object("subject", {0, 3, 0}, kLayer);
         g->AddComponent<SphereCollider>()->radius = 0.4f;
         g->AddComponent<Rigidbody>();
         return g;
       },
       [](GameObject&) {}, false, true, true},
      {"a trigger made solid",
       [](std::vector<GameObject*>&) {
         BoxCollider* b = Box("subject", {0, 0, 0}, Vector3::one, kLayer);
         b->isTrigger = true;
         return &b->gameObject();
       },
       [](GameObject& g) { g.GetComponent<BoxCollider>()->isTrigger = false; }, false, true, true, ignore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Scenery on the layer beside the ray, so that the lists hold more than the subject.
    std::vector<GameObject*> made;
    for (int i = 0; i < 6; ++i)
      made.push_back(&Box("scenery", {-4.0f + 2 * i, 0, 3}, Vector3::one, kLayer)->gameObject());
    made.push_back(c.make(made));
    world.Step(c.step ? 2 : 1);
    ASSERT_EQ(Ray(c.q), c.before);
    c.change(*made.back());
    if (c.step) world.Step(120);
    EXPECT_EQ(Ray(c.q), c.after);
    EXPECT_EQ(NearestRay(c.q), c.after);
    for (GameObject* g : made) Object::Destroy(g);
    world.Step(1);
  }
}

// Scenery of every width along x, a few pieces wider than a street and some turned, met by rays
// from everywhere and in every direction: the yes-or-no ray agrees with the nearest-hit ray.
TEST_F(YesNoRayTest, AgreesWithTheNearestHitRayOverScatteredScenery) {
  std::uint32_t seed = 12345;
  auto next = [&seed](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  std::vector<GameObject*> made;
  for (int i = 0; i < 120; ++i) {
    const Vector3 size(next(0.05f, 6), next(0.2f, 3), next(0.2f, 6));
    const Quaternion turn = i % 5 == 0 ? Quaternion::Euler(0, next(0, 90), 0) : Quaternion::identity;
    made.push_back(&Box("piece", {next(-40, 40), next(-2, 2), next(-40, 40)}, size, kLayer, turn)->gameObject());
  }
  for (float x : {-30.0f, 5.0f, 28.0f})
    made.push_back(&Box("wall", {x, 0, next(-20, 20)}, {next(20, 60), 2, 0.5f}, kLayer)->gameObject());
  world.Step(2);
  int hits = 0;
  for (int i = 0; i < 3000; ++i) {
    const Vector3 from(next(-45, 45), next(-3, 3), next(-45, 45));
    const Vector3 dir = Vector3(next(-1, 1), next(-0.3f, 0.3f), next(-1, 1)).normalized();
    const float length = next(0.5f, 12);
    RaycastHit hit;
    const bool nearest = Physics::Raycast(from, dir, hit, length, kMask);
    ASSERT_EQ(Physics::Raycast(from, dir, length, kMask), nearest) << i;
    hits += nearest;
  }
  EXPECT_GT(hits, 300);  // the rays meet the scenery often enough to tell
  for (GameObject* g : made) Object::Destroy(g);
}

}  // namespace
}  // namespace physics_test
