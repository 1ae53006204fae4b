/*
 * Checks how bodies move and what they report: falling, bouncing, forces, explosions, frozen axes,
 * kinematic motion, teleports and waking. Each test drops or pushes small spheres over a floor
 * whose top is at y 0, advances the world and compares the result with values worked out by hand.
 * Contacts are read from Recorder components on both partners, since each side must hear the same
 * collision from its own point of view. Tolerances leave room for stepped integration.
 */
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/core/Time.h"

namespace physics_test {
namespace {

using Lines = std::vector<std::string>;

class RigidbodyTest : public PhysicsTest {
 protected:
  RigidbodyTest() { floor = Box("floor", {0, -0.5f, 0}, {40, 1, 40}); }
  // Makes an object with a sphere and a dynamic body. With the default radius it rests at y 0.1 on
  // the floor, a height several tests expect.
  static Rigidbody* Ball(const std::string& name, const Vector3& position, float radius = 0.1f) {
    GameObject* g = Object(name, position);
    auto* s = g->AddComponent<SphereCollider>();
    s->radius = radius;
    return g->AddComponent<Rigidbody>();
  }
  BoxCollider* floor;
};

TEST_F(RigidbodyTest, FallsUnderGravityAndWritesItsPoseBack) {
  Rigidbody* rb = Ball("ball", {0, 20, 0});
  world.StepSeconds(1.0);
  // Free fall for about 1 s: 4.9 m down, 9.8 m/s.
  EXPECT_NEAR(rb->transform().position().y, 20 - 4.9f, 0.3f);
  EXPECT_NEAR(rb->velocity().y, -9.81f, 0.4f);
  rb->useGravity = false;
  // Turning gravity off does not remove the speed already gained, so the velocity must be cleared
  // too for the ball to stay in place.
  rb->SetVelocity(Vector3::zero);
  float y = rb->transform().position().y;
  world.StepSeconds(0.5);
  EXPECT_NEAR(rb->transform().position().y, y, 1e-3f);
}

TEST_F(RigidbodyTest, GrenadeBouncesWithFallingContactSpeeds) {
  floor->bounciness = 0.6f;
  Rigidbody* grenade = Ball("grenade", {0, 2, 0});
  grenade->GetComponent<SphereCollider>()->bounciness = 0.6f;
  auto* log = grenade->gameObject().AddComponent<Recorder>();
  auto* floorLog = floor->gameObject().AddComponent<Recorder>();
  world.StepSeconds(3.0);
  ASSERT_GE(log->collisions.size(), 3u);
  // The first impact at about sqrt(2 g h) with h = 1.9, then each one slower.
  const Collision& first = log->collisions.front();
  // The ball's centre starts at 2 and touches at its radius, 0.1, hence a drop of 1.9 and a speed
  // of about 6.1.
  EXPECT_NEAR(first.relativeVelocity.magnitude(), std::sqrt(2 * 9.81f * 1.9f), 0.4f);
  // The value is the other body's velocity less one's own: 0 - (-6.1) is positive.
  EXPECT_GT(first.relativeVelocity.y, 0);  // the floor comes up at the grenade
  EXPECT_EQ(first.collider.get(), floor);
  EXPECT_EQ(first.gameObject.get(), &floor->gameObject());
  ASSERT_FALSE(first.contacts.empty());
  EXPECT_NEAR(first.contacts[0].normal.y, 1.0f, 0.05f);
  EXPECT_NEAR(first.contacts[0].point.y, 0.0f, 0.05f);
  for (std::size_t i = 1; i < log->collisions.size(); ++i)
    EXPECT_LT(log->collisions[i].relativeVelocity.magnitude(), log->collisions[i - 1].relativeVelocity.magnitude());
  // The floor hears the same contacts, seen from its side.
  ASSERT_EQ(floorLog->collisions.size(), log->collisions.size());
  EXPECT_EQ(floorLog->collisions[0].rigidbody.get(), grenade);
  EXPECT_NEAR(floorLog->collisions[0].relativeVelocity.y, -first.relativeVelocity.y, 1e-4f);
  EXPECT_NEAR(floorLog->collisions[0].contacts[0].normal.y, -1.0f, 0.05f);
  // At rest on the floor: no more contacts, asleep in the end.
  log->collisions.clear();
  world.StepSeconds(4.0);
  EXPECT_TRUE(log->collisions.empty());
  EXPECT_NEAR(grenade->transform().position().y, 0.1f, 0.02f);
  EXPECT_TRUE(grenade->IsSleeping());
}

TEST_F(RigidbodyTest, IgnoredPairsPassThroughEachOther) {
  Rigidbody* ball = Ball("ball", {0, 2, 0});
  // Without the floor in its way the ball falls about 4.9 in a second, from 2 to about -2.9.
  Physics::IgnoreCollision(ball->GetComponent<Collider>(), floor);
  world.StepSeconds(1.0);
  EXPECT_LT(ball->transform().position().y, -1.0f);
}

TEST_F(RigidbodyTest, IgnoringABodysChildLetsAThrownBodyPass) {
  // A grenade never bounces off its thrower: a kinematic avatar with a collider on a child.
  GameObject* thrower = Object("thrower", {0, 1, 0});
  thrower->AddComponent<Rigidbody>()->isKinematic = true;
  BoxCollider* torso = Box("torso", {0, 0, 0}, {2, 0.5f, 2});
  // Placed under the thrower at y 1, the torso is 0.5 high and has its top at 1.25. A ball lying
  // on it therefore rests at 1.35.
  torso->transform().SetParent(&thrower->transform(), false);
  Rigidbody* grenade = Ball("grenade", {0, 3, 0});
  Physics::IgnoreCollision(grenade->GetComponent<Collider>(), torso);
  world.StepSeconds(1.0);
  EXPECT_NEAR(grenade->transform().position().y, 0.1f, 0.05f);  // through the torso, onto the floor
  // False makes the pair collide again. The ball is by then under the torso, so it must be put
  // back above it and stopped before the second fall.
  Physics::IgnoreCollision(grenade->GetComponent<Collider>(), torso, false);
  grenade->SetPosition({0, 3, 0});
  grenade->SetVelocity(Vector3::zero);
  world.StepSeconds(1.0);
  EXPECT_NEAR(grenade->transform().position().y, 1.35f, 0.05f);  // resting on the torso
}

TEST_F(RigidbodyTest, AddingAndRemovingABodyMovesItsColliders) {
  BoxCollider* crate = Box("crate", {0, 3, 0}, {0.5f, 0.5f, 0.5f});
  world.Step(2);
  auto* rb = crate->gameObject().AddComponent<Rigidbody>();
  // The collider belongs to the new body at once, without a step between. Removal is checked only
  // after steps, because Destroy takes effect later.
  EXPECT_EQ(crate->attachedRigidbody(), rb);
  world.StepSeconds(1.5);
  EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.03f);
  Object::Destroy(rb);
  world.Step(2);
  EXPECT_EQ(crate->attachedRigidbody(), nullptr);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down, hit));
  EXPECT_EQ(hit.collider.get(), crate);
  EXPECT_FALSE(hit.rigidbody);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsTheirUnitsSay) {
  struct Case {
    ForceMode mode;
    // Force gives 10 / 2 * 0.02 = 0.1 and Acceleration leaves out the mass, 10 * 0.02 = 0.2.
    // Impulse gives 10 / 2 = 5 and VelocityChange the full 10.
    float expected;  // velocity after one 0.02 s step, for a push of 10 on mass 2
  };
  for (Case c : {Case{ForceMode::Force, 0.1f}, Case{ForceMode::Acceleration, 0.2f}, Case{ForceMode::Impulse, 5.0f},
                 Case{ForceMode::VelocityChange, 10.0f}}) {
    Rigidbody* rb = Ball("pushed", {0, 10, 0});
    rb->useGravity = false;
    rb->mass = 2;
    world.Step(2);
    rb->AddForce({10, 0, 0}, c.mode);
    // Automatic stepping is off so that exactly one step of 0.02 runs. It is a static setting and
    // must be turned on again for the next case, which uses world.Step.
    Physics::autoSimulation = false;
    Physics::Simulate(0.02f);
    Physics::autoSimulation = true;
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-3f) << static_cast<int>(c.mode);
    // Gone at once, as the next case puts its ball in the same spot.
    Object::DestroyImmediate(&rb->gameObject());
  }
}

TEST_F(RigidbodyTest, ExplosionPushesAwayFadingWithDistance) {
  Rigidbody* nearBody = Ball("near", {0.5f, 5, 0});
  Rigidbody* farBody = Ball("far", {0, 5, 1.5f});
  Rigidbody* outside = Ball("outside", {0, 5, -3});
  for (Rigidbody* rb : {nearBody, farBody, outside}) {
    rb->useGravity = false;
    // The push fades linearly over the radius of 2, measured to the body's centre: at 0.5 it is 1
    // - 0.5 / 2 = 0.75 of the full 10 and at 1.5 it is 0.25. The third body, 3 away, gets nothing.
    rb->AddExplosionForce(10, {0, 5, 0}, 2, 0, ForceMode::Impulse);
  }
  world.Step(2);
  EXPECT_NEAR(nearBody->velocity().x, 10 * 0.75f, 0.05f);
  EXPECT_NEAR(farBody->velocity().z, 10 * 0.25f, 0.05f);
  EXPECT_NEAR(outside->velocity().magnitude(), 0, 1e-4f);
}

TEST_F(RigidbodyTest, ConstraintsFreezeAxes) {
  Rigidbody* rb = Ball("frozen", {0, 5, 0});
  // Gravity stays on and a torque is added below, so both freezes have something to hold back. X
  // is left free and must still move.
  rb->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
  rb->SetVelocity({1, 0, 0});
  rb->AddTorque({0, 5, 0}, ForceMode::VelocityChange);
  world.StepSeconds(0.5);
  EXPECT_NEAR(rb->transform().position().y, 5, 1e-3f);
  EXPECT_NEAR(rb->transform().position().x, 0.5f, 0.05f);
  EXPECT_NEAR(Quaternion::Angle(rb->transform().rotation(), Quaternion::identity), 0, 0.1f);
}

// Moves its kinematic body a little every fixed step, as game code does.
class Paddle : public Behaviour {
 public:
  Vector3 step;
  void FixedUpdate() override {
    auto* rb = GetComponent<Rigidbody>();
    // Adds one step to the present position on every fixed step. At 0.05 a step and 50 steps a
    // second, that takes the paddle from -2 to 0.5.
    rb->MovePosition(rb->position() + step);
  }
};

TEST_F(RigidbodyTest, KinematicBodyPushesDynamicOnes) {
  GameObject* paddle = Object("paddle", {-2, 0.5f, 0});
  paddle->AddComponent<BoxCollider>();
  paddle->AddComponent<Rigidbody>()->isKinematic = true;
  Rigidbody* box = Ball("box", {0, 0.5f, 0}, 0.5f);
  world.Step(3);
  paddle->AddComponent<Paddle>()->step = {0.05f, 0, 0};
  world.StepSeconds(1.0);
  EXPECT_NEAR(paddle->transform().position().x, 0.5f, 0.06f);
  // The paddle's front ends near x 1, so a ball that had stayed at 0 or been passed through would
  // fail here.
  EXPECT_GT(box->transform().position().x, 0.9f);
}

TEST_F(RigidbodyTest, TransformTeleportAndSetVelocityBeforeTheFirstStep) {
  Rigidbody* rb = Ball("thrown", {0, 5, 0});
  rb->SetVelocity({3, 0, 0});
  // Moving the transform before the first step must not lose the velocity set above: 10 + 3 * 0.5
  // = 11.5.
  rb->transform().SetPosition({10, 5, 0});
  world.StepSeconds(0.5);
  EXPECT_NEAR(rb->transform().position().x, 11.5f, 0.1f);
  // The body still moves at 3 after this teleport, which is why the tolerance allows some drift.
  rb->SetPosition({-10, 5, 0});
  world.Step(2);
  EXPECT_NEAR(rb->transform().position().x, -10.0f, 0.2f);
}

TEST_F(RigidbodyTest, SwitchingToKinematicStopsTheSimulation) {
  Rigidbody* rb = Ball("pickup", {0, 5, 0});
  world.StepSeconds(0.3);
  rb->isKinematic = true;
  world.Step(2);
  // Read only after the switch has gone through two steps, so that the height compared is the one
  // at which the body stopped.
  float y = rb->transform().position().y;
  world.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(rb->transform().position().y, y);
  rb->isKinematic = false;
  world.StepSeconds(0.5);
  EXPECT_LT(rb->transform().position().y, y - 0.5f);
}

TEST_F(RigidbodyTest, BodiesOnAMovedFloorWakeUp) {
  Rigidbody* rb = Ball("resting", {0, 0.1f, 0});
  world.StepSeconds(4.0);
  ASSERT_TRUE(rb->IsSleeping());
  // The floor is moved by its transform alone, and the sleeping ball must notice, or it would hang
  // in the air. The top drops from 0 to -1.5, so the ball comes to rest at -1.4.
  floor->transform().SetPosition({0, -2, 0});
  world.StepSeconds(1.0);
  EXPECT_FALSE(rb->IsSleeping());
  EXPECT_NEAR(rb->transform().position().y, -1.4f, 0.05f);
}

}  // namespace
}  // namespace physics_test
