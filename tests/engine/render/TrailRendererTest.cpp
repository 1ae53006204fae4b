// TrailRenderer: where it lays points, when they age out, and the autodestruct at the end.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/testing/TestWorld.h"

namespace {

using namespace engine;

class Trail : public ::testing::Test {
 protected:
  // World is a member and so exists before SetUp runs, which lets the trail object be created
  // here.
  void SetUp() override {
    trail = GameObject::Create("Trail")->AddComponent<TrailRenderer>();
    trail->time = 0.45f;
    trail->minVertexDistance = 1.0f;
  }
  void MoveBy(float x) { trail->transform().SetPosition(trail->transform().position() + Vector3(x, 0, 0)); }

  // Each step lasts 0.1 s. The ages worked out in the tests below depend on that.
  engine::testing::TestWorld world{1, 0.1};
  TrailRenderer* trail = nullptr;
};

TEST_F(Trail, LaysAPointEachMinVertexDistanceAndDrawsNewestFirst) {
  world.Step();
  EXPECT_EQ(trail->positionCount(), 1);
  for (int i = 0; i < 3; ++i) {
    MoveBy(0.4f);
    world.Step();
  }
  EXPECT_EQ(trail->positionCount(), 2) << "1.2 m moved in 0.4 m steps: one more point";
  // The distance from the last point is 0.4, then 0.8, then 1.2, and the third is the first to
  // reach 1.0. The point is laid where the object is, not at exactly 1.0.
  EXPECT_EQ(trail->GetPosition(1), Vector3(1.2f, 0, 0));
  EXPECT_EQ(trail->GetPosition(5), Vector3::zero);

  auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
  cam->transform().SetPosition(Vector3(0, 0, -10));
  auto items = RenderSystem::CollectFor(*cam);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(items[0].transparent);
  // Two points with two vertices each.
  EXPECT_EQ(items[0].mesh->vertices.size(), 4u);
}

TEST_F(Trail, PointsAgeOutAfterTimeAndAutodestructEndsTheObject) {
  // The Ref turns false once the object is destroyed. The raw trail pointer cannot tell, so it is
  // not touched after the last step.
  Ref<GameObject> object = &trail->gameObject();
  trail->autodestruct = true;
  world.Step();  // a point born at 0.1 s
  MoveBy(1);
  world.Step();  // and one at 0.2 s
  EXPECT_EQ(trail->positionCount(), 2);
  // With emission off no new point can replace the old ones, so the trail can run empty.
  trail->emitting = false;
  world.Step(4);
  EXPECT_EQ(trail->positionCount(), 1) << "at 0.6 s only the first is older than 0.45 s";
  EXPECT_TRUE(object);
  // At 0.7 s the second point is 0.5 s old and goes as well, which empties the trail.
  world.Step();
  EXPECT_FALSE(object) << "no points left and not emitting";
}

}  // namespace
