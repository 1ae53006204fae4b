// The pass before each step finds every change made since the last one: a shape field of any
// collider class, the trigger flag, a layer, and what moved (however deep below the moved transform).
#include <functional>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using Lines = std::vector<std::string>;

class StepPassTest : public PhysicsTest {
 protected:
  // Enough frames for at least one fixed step.
  void Settle() { world.Step(2); }
  // Where a ray from x = -10 along +x at this height first meets something; -1 for nothing.
  static float HitAt(float y, QueryTriggerInteraction q = QueryTriggerInteraction::Collide) {
    RaycastHit hit;
    return Physics::Raycast({-10, y, 0}, Vector3::right, hit, 100, Physics::DefaultRaycastLayers, q) ? hit.distance : -1;
  }
};

TEST_F(StepPassTest, EveryShapeFieldAndTheTriggerFlagTakeEffectAtTheNextStep) {
  // A cube's four corners on its +x side, with triangles only for that face: a bare mesh shows
  // a ray from -x the face's back, its hull the whole cube.
  const std::vector<Vector3> cube = {{-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f},
                                     {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, -0.5f},  {0.5f, 0.5f, -0.5f},
                                     {0.5f, 0.5f, 0.5f},    {0.5f, -0.5f, 0.5f}};
  const std::vector<int> farFace = {4, 5, 6, 4, 6, 7};
  struct Case {
    const char* name;
    std::function<Collider*(GameObject*)> make;
    std::function<void(Collider*)> change;
    float rayHeight;
    float after;  // the ray's hit distance once changed, -1 for none
  };
  const Case cases[] = {
      {"box size", [](GameObject* g) { return g->AddComponent<BoxCollider>(); },
       [](Collider* c) { static_cast<BoxCollider*>(c)->size = {4, 1, 1}; }, 0, 8},
      {"box center", [](GameObject* g) { return g->AddComponent<BoxCollider>(); },
       [](Collider* c) { static_cast<BoxCollider*>(c)->center = {-1, 0, 0}; }, 0, 8.5f},
      {"sphere radius", [](GameObject* g) { return g->AddComponent<SphereCollider>(); },
       [](Collider* c) { static_cast<SphereCollider*>(c)->radius = 2; }, 0, 8},
      {"sphere center", [](GameObject* g) { return g->AddComponent<SphereCollider>(); },
       [](Collider* c) { static_cast<SphereCollider*>(c)->center = {-1, 0, 0}; }, 0, 8.5f},
      {"capsule radius",
       [](GameObject* g) {
         auto* c = g->AddComponent<CapsuleCollider>();
         c->radius = 0.5f;
         return c;
       },
       [](Collider* c) { static_cast<CapsuleCollider*>(c)->radius = 1; }, 0, 9},
      {"capsule height along x",
       [](GameObject* g) {
         auto* c = g->AddComponent<CapsuleCollider>();
         c->direction = 0;
         return c;
       },
       [](Collider* c) { static_cast<CapsuleCollider*>(c)->height = 4; }, 0, 8},
      {"capsule direction", [](GameObject* g) { return g->AddComponent<CapsuleCollider>(); },
       [](Collider* c) { static_cast<CapsuleCollider*>(c)->direction = 0; }, 0, 9},
      {"mesh primitive",
       [](GameObject* g) {
         auto* m = g->AddComponent<MeshCollider>();
         m->primitive = "box";
         return m;
       },
       [](Collider* c) { static_cast<MeshCollider*>(c)->primitive = "ramp"; }, 0.25f, -1},
      {"mesh convex",
       [&](GameObject* g) {
         auto* m = g->AddComponent<MeshCollider>();
         m->vertices = cube;
         m->triangles = farFace;
         return m;
       },
       [](Collider* c) { static_cast<MeshCollider*>(c)->convex = true; }, 0, 9.5f},
      {"trigger flag",
       [](GameObject* g) {
         auto* b = g->AddComponent<BoxCollider>();
         b->isTrigger = true;
         return b;
       },
       [](Collider* c) { c->isTrigger = false; }, 0, 9.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* g = Object(c.name, {0, 0, 0});
    Collider* collider = c.make(g);
    Settle();
    const QueryTriggerInteraction q = QueryTriggerInteraction::Ignore;
    const float before = HitAt(c.rayHeight, q);
    ASSERT_NE(before, c.after);
    c.change(collider);
    Settle();
    EXPECT_NEAR(HitAt(c.rayHeight, q), c.after, 0.02f);  // a hull keeps a small margin
    Object::Destroy(g);
    Settle();
  }
}

// A trigger zone with a kinematic mover inside it: each change must end the overlap at the next
// step, with no query in between to bring the world up to date first.
TEST_F(StepPassTest, ChangesMadeSinceTheLastQueryEndAnOverlapAtTheNextStep) {
  struct Case {
    const char* name;
    std::function<void(GameObject& zone, GameObject& holder, GameObject& mover)> change;
  };
  const Case cases[] = {
      {"the zone's grandparent moves away", [](GameObject&, GameObject& holder,
                                               GameObject&) { holder.transform().parent()->SetPosition({20, 0, 0}); }},
      {"the zone goes under another parent",
       [](GameObject& zone, GameObject&, GameObject&) {
         GameObject* far = Object("far", {0, 30, 0});
         zone.transform().SetParent(&far->transform(), false);
       }},
      {"the mover's layer alone",
       [](GameObject&, GameObject&, GameObject& mover) {
         Physics::IgnoreLayerCollision(8, 0);
         mover.SetLayer(8);
       }},
      {"the mover moves again after a query",
       [](GameObject&, GameObject&, GameObject& mover) {
         mover.transform().SetPosition({0.5f, 0, 0});
         HitAt(5);
         mover.transform().SetPosition({10, 0, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* root = Object("root", {0, 0, 0});
    GameObject* holder = Object("holder", {0, 0, 0});
    holder->transform().SetParent(&root->transform());
    BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2});
    zone->isTrigger = true;
    zone->transform().SetParent(&holder->transform());
    auto* log = zone->gameObject().AddComponent<Recorder>();
    GameObject* mover = Object("mover", {0.2f, 0, 0});
    mover->AddComponent<Rigidbody>()->isKinematic = true;
    mover->AddComponent<SphereCollider>()->radius = 0.5f;
    Settle();
    ASSERT_EQ(log->Take(), Lines{"enter mover"});
    c.change(zone->gameObject(), *holder, *mover);
    Settle();
    EXPECT_EQ(log->Take(), Lines{"exit mover"});
    Physics::ResetSettings();
    Object::Destroy(root);
    Object::Destroy(mover);
    Object::Destroy(&zone->gameObject());
    Settle();
  }
}

}  // namespace
}  // namespace physics_test
