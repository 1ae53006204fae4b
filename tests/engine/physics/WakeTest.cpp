// Which sleeping bodies a moved piece of scenery wakes: those whose broadphase boxes meet its old
// or its new box, whether the world holds few bodies or many.
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class WakeTest : public PhysicsTest {
 protected:
  static Rigidbody* Ball(const std::string& name, const Vector3& position) {
    GameObject* g = Object(name, position);
    g->AddComponent<SphereCollider>()->radius = 0.25f;
    auto* rb = g->AddComponent<Rigidbody>();
    rb->useGravity = false;
    return rb;
  }
};

TEST_F(WakeTest, MovedSceneryWakesOnlyTheBodiesAtItsOldOrNewPlace) {
  struct Case {
    const char* name;
    Vector3 at;
    bool wakes;
    enum { Dynamic, MadeDynamic } kind = Dynamic;  // made dynamic after starting kinematic
  };
  const Case cases[] = {
      {"at the old place", {0, 1.27f, 0}, true},
      {"at the new place", {10, 1.27f, 0}, true},
      {"between the two", {5, 1.27f, 0}, false},
      {"just clear of the old place", {0, 1.5f, 0}, false},
      {"just clear of the old place in depth", {0, 0, 1.5f}, false},
      {"far away", {-30, 5, 30}, false},
      {"made dynamic at the old place", {0, -1.27f, 0}, true, Case::MadeDynamic},
  };
  // Beyond a few hundred bodies the wake walks the broadphase trees instead: both must agree.
  for (int extra : {0, 300}) {
    SCOPED_TRACE(extra);
    BoxCollider* wall = Box("wall", {0, 0, 0}, {2, 2, 2});
    std::vector<Rigidbody*> balls;
    for (const Case& c : cases) {
      balls.push_back(Ball(c.name, c.at));
      balls.back()->isKinematic = c.kind == Case::MadeDynamic;
    }
    std::vector<Rigidbody*> crowd;
    for (int i = 0; i < extra; ++i) crowd.push_back(Ball("crowd", {-50.0f + (i % 20) * 2.0f, 40, (i / 20) * 2.0f}));
    world.Step(2);
    for (std::size_t i = 0; i < balls.size(); ++i)
      if (cases[i].kind == Case::MadeDynamic) balls[i]->isKinematic = false;
    world.Step(2);
    for (Rigidbody* rb : balls) rb->Sleep();
    for (Rigidbody* rb : crowd) rb->Sleep();
    for (std::size_t i = 0; i < balls.size(); ++i) ASSERT_TRUE(balls[i]->IsSleeping()) << cases[i].name;

    wall->transform().SetPosition({10, 0, 0});
    RaycastHit hit;
    Physics::Raycast({0, 50, 50}, Vector3::up, hit, 1);  // any query brings the world up to date

    for (std::size_t i = 0; i < balls.size(); ++i)
      EXPECT_EQ(!balls[i]->IsSleeping(), cases[i].wakes) << cases[i].name;
    for (Rigidbody* rb : crowd) EXPECT_TRUE(rb->IsSleeping());

    for (Rigidbody* rb : balls) Object::Destroy(&rb->gameObject());
    for (Rigidbody* rb : crowd) Object::Destroy(&rb->gameObject());
    Object::Destroy(&wall->gameObject());
    world.Step(1);
  }
}

}  // namespace
}  // namespace physics_test
