#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using Names_ = std::vector<std::string>;

class OverlapTest : public PhysicsTest {};

TEST_F(OverlapTest, SphereFindsTouchingCollidersInCreationOrder) {
  Box("b", {3, 0, 0});       // face at 2.5
  Sphere("a", {0, 0, 2});    // surface at 1.5
  Sphere("far", {0, 0, 4});  // surface at 3.5
  auto* t = Box("t", {0, 0, -2});
  t->isTrigger = true;
  Box("masked", {-2, 0, 0}, Vector3::one, 10);
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3::zero, 2.6f)), (Names_{"b", "a", "t", "masked"}));
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3::zero, 2.6f, ~(1 << 10), QueryTriggerInteraction::Ignore)),
            (Names_{"b", "a"}));
  EXPECT_EQ(Names(Physics::OverlapSphere(Vector3::zero, 2.4f, Physics::AllLayers, QueryTriggerInteraction::Ignore)),
            (Names_{"a", "masked"}));
  EXPECT_TRUE(Physics::CheckSphere({0, 0, 4}, 0.1f));
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 6}, 1.0f));
  // A query volume wholly inside a collider overlaps it too.
  EXPECT_EQ(Names(Physics::OverlapSphere({3, 0, 0}, 0.1f)), (Names_{"b"}));
}

TEST_F(OverlapTest, RotatedBoxOnlyCatchesWhatItsTurnedVolumeCovers) {
  // Markers at the corners of a 2 x 2 square; a thin box turned 45 degrees reaches two of them.
  Sphere("ne", {1.2f, 0, 1.2f}, 0.1f);
  Sphere("nw", {-1.2f, 0, 1.2f}, 0.1f);
  Sphere("sw", {-1.2f, 0, -1.2f}, 0.1f);
  Sphere("se", {1.2f, 0, -1.2f}, 0.1f);
  Vector3 half{0.2f, 0.5f, 2.0f};
  EXPECT_EQ(Names(Physics::OverlapBox(Vector3::zero, half, Quaternion::Euler(0, 45, 0))), (Names_{"ne", "sw"}));
  EXPECT_EQ(Names(Physics::OverlapBox(Vector3::zero, half, Quaternion::Euler(0, -45, 0))), (Names_{"nw", "se"}));
  EXPECT_EQ(Names(Physics::OverlapBox(Vector3::zero, half)), Names_{});
}

// Every size of box gets its own answer, whatever sizes were asked for before it: markers on the
// three axes at 1, 2, 3 and 4 from the centre, a box reaching past n of them on each axis.
TEST_F(OverlapTest, ABoxOverlapAnswersForItsOwnSizeWhateverCameBefore) {
  for (int i = 1; i <= 4; ++i) {
    const float d = static_cast<float>(i);
    Sphere("x" + std::to_string(i), {d, 0, 0}, 0.05f);
    Sphere("y" + std::to_string(i), {0, d, 0}, 0.05f);
    Sphere("z" + std::to_string(i), {0, 0, d}, 0.05f);
  }
  for (int round = 0; round < 2; ++round)
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 4; ++y)
        for (int z = 0; z < 4; ++z) {
          const Vector3 half(x + 0.5f, y + 0.5f, z + 0.5f);
          EXPECT_EQ(Physics::OverlapBox(Vector3::zero, half).size(), static_cast<std::size_t>(x + y + z))
              << x << " " << y << " " << z;
        }
}

TEST_F(OverlapTest, OverlapsReachTheRightChildOfACompoundBody) {
  GameObject* body = Object("body", {10, 0, 0});
  body->AddComponent<Rigidbody>()->isKinematic = true;
  auto* left = Box("left", {0, 0, 0});
  left->transform().SetParent(&body->transform(), false);
  left->transform().SetLocalPosition({-2, 0, 0});
  auto* right = Box("right", {0, 0, 0}, Vector3::one, 10);
  right->transform().SetParent(&body->transform(), false);
  right->transform().SetLocalPosition({2, 0, 0});
  EXPECT_EQ(Names(Physics::OverlapSphere({12, 0, 0}, 0.2f)), (Names_{"right"}));
  EXPECT_EQ(Names(Physics::OverlapSphere({10, 0, 0}, 3)), (Names_{"left", "right"}));
  EXPECT_EQ(Names(Physics::OverlapSphere({10, 0, 0}, 3, 1 << 10)), (Names_{"right"}));
}

TEST_F(OverlapTest, SphereCastReportsWhereTheSphereFirstTouches) {
  Box("wall", {0, 0, 10}, {4, 4, 1});  // face at 9.5
  Box("start", {0, 0, 0}, {1, 1, 1});  // the sphere starts inside it
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, Vector3::forward, hit, 20));
  EXPECT_EQ(hit.collider->name(), "wall");
  EXPECT_NEAR(hit.distance, 9.0f, 0.02f);
  EXPECT_NEAR(hit.point.z, 9.5f, 0.02f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 0.02f);
  EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, Vector3::forward, hit, 8.5f));
  // Passing beside the wall, only a wide enough sphere grazes it.
  EXPECT_FALSE(Physics::SphereCast({2.8f, 0, 0}, 0.5f, Vector3::forward, hit, 20));
  EXPECT_TRUE(Physics::SphereCast({2.8f, 0, 0}, 1.0f, Vector3::forward, hit, 20));
  auto all = Physics::SphereCastAll({0, 0, -5}, 0.5f, Vector3::forward, 30);
  EXPECT_EQ(Names(all), (Names_{"start", "wall"}));
}

}  // namespace
}  // namespace physics_test
