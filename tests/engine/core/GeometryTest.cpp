// Rect, Bounds, Ray and Plane.
#include "engine/core/Bounds.h"
#include "engine/core/Plane.h"
#include "engine/core/Ray.h"
#include "engine/core/Rect.h"

#include "tests/engine/core/MathExpect.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using testing::Near;

// Checks the box, ray and plane types against cases small enough to work out by hand, mostly at
// the edges where conventions differ. Each test builds its own values, so the tests share no
// state. The ray type ties them together: it normalises its direction, so the distances that box
// and plane hits write out are plain lengths along the ray, ready for GetPoint.
TEST(Rect, EdgesCentreAndContains) {
  Rect r(10, 20, 30, 40);
  EXPECT_EQ(r.xMin(), 10.0f);
  EXPECT_EQ(r.xMax(), 40.0f);
  EXPECT_EQ(r.yMax(), 60.0f);
  EXPECT_EQ(r.center(), Vector2(25, 40));
  EXPECT_TRUE(r.Contains(Vector2(10, 20)));   // min edge inside
  EXPECT_FALSE(r.Contains(Vector2(40, 30)));  // max edge outside
  EXPECT_FALSE(r.Contains(Vector2(9.9f, 30)));
  // A negative size runs back from the corner: x from 40 to 10 and y from 60 to 20, the same area
  // as r.
  Rect flipped(40, 60, -30, -40);
  EXPECT_TRUE(flipped.Contains(Vector2(25, 40)));
  EXPECT_EQ(flipped.xMin(), 10.0f);
  EXPECT_TRUE(r.Overlaps(Rect(35, 55, 10, 10)));
  // Touching at x = 40 is no overlap, which matches the excluded max edge in Contains.
  EXPECT_FALSE(r.Overlaps(Rect(40, 20, 5, 5)));
  EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
}

TEST(Bounds, MinMaxEncapsulateAndContains) {
  Bounds b(Vector3(0, 1, 0), Vector3(2, 2, 2));
  EXPECT_EQ(b.min(), Vector3(-1, 0, -1));
  EXPECT_EQ(b.max(), Vector3(1, 2, 1));
  // Unlike Rect, a Bounds counts its max corner as inside.
  EXPECT_TRUE(b.Contains(Vector3(1, 2, 1)));
  EXPECT_FALSE(b.Contains(Vector3(1.01f, 1, 0)));
  b.Encapsulate(Vector3(5, 1, 0));
  EXPECT_EQ(b.max(), Vector3(5, 2, 1));
  EXPECT_EQ(b.min(), Vector3(-1, 0, -1));
  EXPECT_EQ(b.size(), Vector3(6, 2, 2));
  Bounds other(Vector3(10, 0, 0), Vector3(2, 2, 2));
  EXPECT_FALSE(b.Intersects(other));
  b.Encapsulate(other);
  EXPECT_TRUE(b.Intersects(other));
  EXPECT_EQ(b.max().x, 11.0f);
  // Each axis is clamped alone: x drops from 20 to 11, while y and z already lie inside.
  EXPECT_EQ(b.ClosestPoint(Vector3(20, 1, 0)), Vector3(11, 1, 0));
}

TEST(Bounds, IntersectRay) {
  Bounds b(Vector3::zero, Vector3(2, 2, 2));
  float d = -1.0f;
  EXPECT_TRUE(b.IntersectRay(Ray(Vector3(0, 0, -5), Vector3::forward), d));
  // From z = -5 to the near face at z = -1.
  EXPECT_NEAR(d, 4.0f, 1e-5f);
  // A ray that starts inside hits at distance 0, not at the far wall.
  EXPECT_TRUE(b.IntersectRay(Ray(Vector3::zero, Vector3::up), d));
  EXPECT_EQ(d, 0.0f);
  EXPECT_FALSE(b.IntersectRay(Ray(Vector3(0, 0, -5), Vector3::back)));
  EXPECT_FALSE(b.IntersectRay(Ray(Vector3(0, 3, -5), Vector3::forward)));
}

TEST(Ray, DirectionIsNormalised) {
  Ray r(Vector3(1, 0, 0), Vector3(0, 0, 10));
  EXPECT_EQ(r.direction, Vector3::forward);
  EXPECT_EQ(r.GetPoint(2.5f), Vector3(1, 0, 2.5f));
}

TEST(Plane, DistanceSideAndRaycast) {
  Plane ground(Vector3(0, 5, 0), Vector3(0, 2, 0));
  EXPECT_EQ(ground.normal, Vector3::up);
  // 7 - 2 = 5; left at length 5, the normal would have scaled this to 25.
  EXPECT_FLOAT_EQ(ground.GetDistanceToPoint(Vector3(3, 7, 1)), 5.0f);
  EXPECT_TRUE(ground.GetSide(Vector3(0, 3, 0)));
  EXPECT_FALSE(ground.GetSide(Vector3(0, 1, 0)));
  EXPECT_TRUE(Near(ground.ClosestPointOnPlane(Vector3(4, 9, 4)), Vector3(4, 2, 4)));

  float enter = 0.0f;
  EXPECT_TRUE(ground.Raycast(Ray(Vector3(0, 10, 0), Vector3(0, -1, 1)), enter));
  EXPECT_TRUE(Near(Ray(Vector3(0, 10, 0), Vector3(0, -1, 1)).GetPoint(enter), Vector3(0, 2, 8)));
  // A miss still writes the distance: here -8, as the plane lies 8 units behind the ray.
  EXPECT_FALSE(ground.Raycast(Ray(Vector3(0, 10, 0), Vector3::up), enter));
  EXPECT_LT(enter, 0.0f);  // behind the origin
  EXPECT_FALSE(ground.Raycast(Ray(Vector3(0, 10, 0), Vector3::right), enter));
  EXPECT_EQ(enter, 0.0f);  // parallel

  // The order of the corners sets the normal's side: (b - a) x (c - a) is up here, and swapping
  // the last two would point it down.
  Plane tri(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0));
  EXPECT_TRUE(Near(tri.normal, Vector3::up));
}

}  // namespace
}  // namespace engine
