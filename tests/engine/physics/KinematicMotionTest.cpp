// A kinematic body's velocity comes from how far it moved in the last step. One that stood still
// for a long time keeps its resting velocity between steps; every way it can start moving again
// must give the velocity of the move, seen by what it hits.
#include <functional>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class KinematicMotionTest : public PhysicsTest {
 protected:
  KinematicMotionTest() {
    Physics::autoSimulation = false;
    paddle = Object("paddle", {-2, 0, 0});
    paddleBody = paddle->AddComponent<Rigidbody>();
    paddleBody->isKinematic = true;
    paddle->AddComponent<BoxCollider>();
    GameObject* b = Object("ball", {0, 0, 0});
    ball = b->AddComponent<Rigidbody>();
    ball->useGravity = false;
    b->AddComponent<SphereCollider>()->radius = 0.5f;
    ballLog = b->AddComponent<Recorder>();
  }
  ~KinematicMotionTest() override { Physics::autoSimulation = true; }

 public:

  GameObject* paddle;
  Rigidbody* paddleBody;
  Rigidbody* ball;
  Recorder* ballLog;
};

TEST_F(KinematicMotionTest, AfterALongRestEveryWayOfMovingGivesTheMovesVelocity) {
  struct Case {
    const char* name;
    float dt;
    std::function<void(KinematicMotionTest&, const Vector3&)> move;
  };
  const std::vector<Case> cases = {
      {"by its transform", 0.02f,
       [](KinematicMotionTest& t, const Vector3& p) { t.paddle->transform().SetPosition(p); }},
      {"by MovePosition", 0.02f, [](KinematicMotionTest& t, const Vector3& p) { t.paddleBody->MovePosition(p); }},
      {"with a shorter step", 0.01f,
       [](KinematicMotionTest& t, const Vector3& p) { t.paddle->transform().SetPosition(p); }},
  };
  const float speed = 4.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    paddle->transform().SetPosition({-2, 0, 0});
    ball->transform().SetPosition({0, 0, 0});
    ball->SetVelocity(Vector3::zero);
    for (int i = 0; i < 150; ++i) Physics::Simulate(0.02f);
    ASSERT_TRUE(ball->IsSleeping());
    ballLog->collisions.clear();
    Vector3 at(-2, 0, 0);
    for (int i = 0; i < 40 && ballLog->collisions.empty(); ++i) {
      at.x += speed * c.dt;
      c.move(*this, at);
      Physics::Simulate(c.dt);
    }
    ASSERT_FALSE(ballLog->collisions.empty());
    // What the ball is told, and how it is pushed, both take the paddle's velocity.
    EXPECT_NEAR(ballLog->collisions[0].relativeVelocity.x, speed, 0.05f);
    EXPECT_GT(ball->velocity().x, speed * 0.5f);
  }
}

}  // namespace
}  // namespace physics_test
