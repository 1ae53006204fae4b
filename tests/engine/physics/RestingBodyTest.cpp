// A dynamic body at rest is damped and its motion predicted like any other: every way of setting
// it going must be damped from its very first step.
#include <functional>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class RestingBodyTest : public PhysicsTest {
 protected:
  RestingBodyTest() { Physics::autoSimulation = false; }
  ~RestingBodyTest() override { Physics::autoSimulation = true; }
};

TEST_F(RestingBodyTest, ABodySetGoingAfterALongRestIsDampedOnItsFirstStep) {
  struct Case {
    const char* name;
    std::function<void(Rigidbody&)> push;
    bool angular;
  };
  const std::vector<Case> cases = {
      {"given a velocity", [](Rigidbody& b) { b.SetVelocity({4, 0, 0}); }, false},
      {"given an impulse", [](Rigidbody& b) { b.AddForce({4, 0, 0}, ForceMode::VelocityChange); }, false},
      {"given a spin", [](Rigidbody& b) { b.SetAngularVelocity({0, 4, 0}); }, true},
  };
  const float dt = 0.02f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* g = Object(c.name, {0, 0, 0});
    auto* body = g->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->drag = 1.0f;
    body->angularDrag = 1.0f;
    g->AddComponent<SphereCollider>()->radius = 0.5f;
    for (int i = 0; i < 150; ++i) Physics::Simulate(dt);
    ASSERT_TRUE(body->IsSleeping());
    c.push(*body);
    Physics::Simulate(dt);
    // A drag of 1 keeps v / (1 + drag dt) of the velocity each step.
    const float speed = c.angular ? body->angularVelocity().y : body->velocity().x;
    EXPECT_NEAR(speed, 4.0f / (1.0f + dt), 1e-3f);
    Object::Destroy(g);
    Physics::Simulate(dt);
  }
}

}  // namespace
}  // namespace physics_test
