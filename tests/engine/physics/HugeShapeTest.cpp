// Colliders with absurd but finite sizes and positions: physics stays sound around them.
#include <cmath>
#include <limits>
#include <string>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using HugeShapeTest = PhysicsTest;

TEST_F(HugeShapeTest, AbsurdSizesAndPositionsNeitherCrashNorSpoilQueries) {
  struct Case {
    const char* name;
    Vector3 position;
    Vector3 scale;
    bool body;
  } cases[] = {
      {"scaled", {0, 0, 10}, {1e15f, 1e15f, 1e15f}, false},
      {"far", {3e38f, 0, 0}, Vector3::one, false},
      {"farBody", {0, -3e38f, 0}, Vector3::one, true},
      {"scaledBody", {0, 20, 0}, {1e15f, 1, 1e15f}, true},
      {"max", {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 0}, {3e38f, 3e38f, 3e38f}, false},
  };
  for (const Case& c : cases) {
    GameObject* g = Object(c.name, c.position);
    g->transform().SetLocalScale(c.scale);
    g->AddComponent<BoxCollider>();
    g->AddComponent<SphereCollider>();
    g->AddComponent<CapsuleCollider>();
    if (c.body) g->AddComponent<Rigidbody>();
  }
  Box("floor", {0, -1, 0}, {10, 1, 10});
  // Enough new objects at once that the broadphase rebuilds its trees, where absurd boxes did
  // their damage.
  for (int i = 0; i < 80; ++i)
    Box("crate" + std::to_string(i), {static_cast<float>(i % 9) * 3, 0.5f, static_cast<float>(i / 9) * 3 + 20});
  for (int i = 0; i < 30; ++i) {
    world.Step();
    RaycastHit hit;
    Physics::Raycast({0, 5, 0}, Vector3::down, hit, 100);
    Physics::SphereCast({0, 5, 0}, 0.5f, Vector3::down, hit, 100);
    Physics::OverlapSphere({0, 0, 0}, 3);
  }
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, -3}, Vector3::down, hit, 100));
  EXPECT_TRUE(std::isfinite(hit.distance));
}

}  // namespace
}  // namespace physics_test
