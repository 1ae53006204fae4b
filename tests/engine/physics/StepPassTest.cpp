// The pass before each step finds every change made since the last one: a shape field of any
// collider class, the trigger flag, a layer, and what moved (however deep below the moved transform).
#include <functional>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using Lines = std::vector<std::string>;

class StepPassTest : public PhysicsTest {
 protected:
  static bool SameVector(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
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

// A body's settings take effect at the very next step after a change, however many steps found
// them unchanged before: of two twins moving alike, the changed one moves otherwise at once.
TEST_F(StepPassTest, EveryBodySettingTakesEffectAtTheNextStep) {
  Physics::autoSimulation = false;
  using C = RigidbodyConstraints;
  struct Case {
    const char* name;
    std::function<void(Rigidbody&)> change;
  };
  const Case cases[] = {
      {"mass", [](Rigidbody& r) { r.mass = 4; }},
      {"drag", [](Rigidbody& r) { r.drag = 10; }},
      {"angular drag", [](Rigidbody& r) { r.angularDrag = 10; }},
      {"gravity off", [](Rigidbody& r) { r.useGravity = false; }},
      {"kinematic", [](Rigidbody& r) { r.isKinematic = true; }},
      {"constraints", [](Rigidbody& r) { r.constraints = C::FreezePositionX | C::FreezeRotationY; }},
  };
  auto twin = [](const char* name, float x) {
    Rigidbody* r = Object(name, {x, 50, 0})->AddComponent<Rigidbody>();
    r->gameObject().AddComponent<SphereCollider>()->radius = 0.5f;
    return r;
  };
  auto step = [](Rigidbody* a, Rigidbody* b, float dt) {
    a->AddForce(Vector3::right * 5);
    b->AddForce(Vector3::right * 5);
    Physics::Simulate(dt);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rigidbody* changed = twin("changed", 0);
    Rigidbody* kept = twin("kept", 20);
    for (Rigidbody* r : {changed, kept}) {
      r->SetVelocity({3, 0, 0});
      r->SetAngularVelocity({0, 5, 0});
    }
    for (int i = 0; i < 3; ++i) step(changed, kept, 0.02f);
    ASSERT_EQ(changed->velocity(), kept->velocity());
    c.change(*changed);
    step(changed, kept, 0.02f);
    const bool differs = !SameVector(changed->velocity(), kept->velocity()) ||
                         !SameVector(changed->angularVelocity(), kept->angularVelocity());
    EXPECT_TRUE(differs);
    Object::Destroy(&changed->gameObject());
    Object::Destroy(&kept->gameObject());
    Physics::Simulate(0.02f);
  }
}

// The world's gravity and the step length reach every body at the next step too.
TEST_F(StepPassTest, GravityAndTheStepLengthTakeEffectAtTheNextStep) {
  Physics::autoSimulation = false;
  Rigidbody* falling = Object("falling", {0, 50, 0})->AddComponent<Rigidbody>();
  Rigidbody* braked = Object("braked", {20, 50, 0})->AddComponent<Rigidbody>();
  braked->useGravity = false;
  braked->drag = 10;
  braked->SetVelocity({10, 0, 0});
  for (int i = 0; i < 3; ++i) Physics::Simulate(0.02f);
  const float fall = falling->velocity().y, speed = braked->velocity().x;
  Physics::gravity = {0, 9.81f, 0};
  Physics::Simulate(0.05f);
  EXPECT_GT(falling->velocity().y, fall);
  // Drag slows a body to v / (1 + drag dt) over a step of dt.
  EXPECT_NEAR(braked->velocity().x, speed / (1 + 10 * 0.05f), 0.01f * speed);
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
