// Camera conversions between world, viewport and screen pixels, headless.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/testing/TestWorld.h"

namespace {

using namespace engine;

// The screen size is static state that outlives a test. Resetting it on both sides keeps
// SetSize(800, 600) in one test from reaching others, which count on 1280 by 720.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { Screen::Reset(); }
  void TearDown() override { Screen::Reset(); }
  Camera* Make(const Vector3& pos, const Vector3& euler) {
    GameObject* g = GameObject::Create("Cam");
    g->transform().SetPosition(pos);
    g->transform().SetEulerAngles(euler);
    return g->AddComponent<Camera>();
  }
  engine::testing::TestWorld world;
};

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(CameraTest, PerspectiveProjectsKnownPoints) {
  Camera* cam = Make(Vector3::zero, Vector3::zero);
  cam->fieldOfView = 90;  // half height at depth d is d
  // A point on the view axis lands in the middle of the 1280 by 720 screen, and z carries its
  // distance from the camera.
  ExpectNear(cam->WorldToScreenPoint(Vector3(0, 0, 10)), Vector3(640, 360, 10));
  // Screen y grows upwards. 5 of the 10 units of half height is half of the upper 360 pixels, so y
  // is 360 + 180 = 540.
  ExpectNear(cam->WorldToScreenPoint(Vector3(0, 5, 10)), Vector3(640, 540, 10));
  // +x is to the right on screen: the world is left-handed, nothing is mirrored.
  ExpectNear(cam->WorldToScreenPoint(Vector3(10.0f * 16 / 9, 0, 10)), Vector3(1280, 360, 10));
  // At depth 10 the view reaches down to y = -10, so this point sits on the bottom edge, viewport
  // y 0. Viewport x and y run from 0 to 1, but z stays a distance.
  ExpectNear(cam->WorldToViewportPoint(Vector3(0, -10, 10)), Vector3(0.5f, 0, 10));
}

TEST_F(CameraTest, OrthographicIgnoresDepth) {
  Camera* cam = Make(Vector3(0, 0, -5), Vector3::zero);
  cam->orthographic = true;
  // The size is half the visible height, so y = 2 is the top edge, pixel 720.
  cam->orthographicSize = 2;
  ExpectNear(cam->WorldToScreenPoint(Vector3(0, 2, 0)), Vector3(640, 720, 5));
  // Moving the point 50 units away changes just the depth, from 5 to 55 as measured from the
  // camera at z = -5.
  ExpectNear(cam->WorldToScreenPoint(Vector3(0, 2, 50)), Vector3(640, 720, 55));
  // Even from a corner pixel the ray runs parallel to the view. A perspective camera would spread
  // it outwards.
  Ray r = cam->ScreenPointToRay(Vector3(0, 0, 0));
  ExpectNear(r.direction, Vector3::forward);
}

struct RoundTripCase {
  const char* name;
  Vector3 position, euler;
  bool ortho;
  Rect viewport;
  int targetSize;  // 0: the screen
};

class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(CameraRoundTrip, ScreenWorldAndRaysAgree) {
  const RoundTripCase& c = GetParam();
  Camera* cam = Make(c.position, c.euler);
  cam->orthographic = c.ortho;
  cam->rect = c.viewport;
  // The target is twice as wide as it is high, 512 by 256 in the Texture case, so its aspect
  // differs from the screen's 16:9.
  if (c.targetSize) cam->targetTexture = std::make_shared<RenderTexture>(c.targetSize, c.targetSize / 2);
  // These are in the camera's own space, each with a positive z. A point behind the camera would
  // fail the direction check at the end of the loop.
  const Vector3 points[] = {{1, 2, 3}, {-4, 0.5f, 7}, {0, -3, 12}, {10, 10, 30}};
  for (const Vector3& p : points) {
    // Moving the point into the world through the camera's transform makes p.z the depth to
    // expect, whatever the position and rotation.
    Vector3 world = cam->transform().TransformPoint(p);
    Vector3 s = cam->WorldToScreenPoint(world);
    EXPECT_NEAR(s.z, p.z, 1e-3f);  // depth along the view
    ExpectNear(cam->ScreenToWorldPoint(s), world, 2e-3f);
    ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(world)), world, 2e-3f);
    Ray ray = cam->ScreenPointToRay(s);
    Vector3 toPoint = world - ray.origin;
    // For a ray direction of unit length, the size of this cross product is the point's distance
    // from the ray's line.
    EXPECT_NEAR(Vector3::Cross(ray.direction, toPoint).magnitude(), 0, 2e-3f) << "ray misses the point";
    // The cross product is also zero for a point straight behind the origin, so the sign of the
    // dot product has to rule that out.
    EXPECT_GT(Vector3::Dot(ray.direction, toPoint), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraRoundTrip,
    ::testing::Values(RoundTripCase{"Plain", {0, 0, 0}, {0, 0, 0}, false, Rect(0, 0, 1, 1), 0},
                      RoundTripCase{"Turned", {3, 4, -2}, {20, 135, 10}, false, Rect(0, 0, 1, 1), 0},
                      RoundTripCase{"Viewport", {1, 1, 1}, {-10, 30, 0}, false, Rect(0.25f, 0.5f, 0.5f, 0.5f), 0},
                      RoundTripCase{"Ortho", {0, 10, 0}, {60, 0, 0}, true, Rect(0, 0, 1, 1), 0},
                      RoundTripCase{"Texture", {0, 1, -3}, {5, -40, 0}, false, Rect(0, 0, 1, 1), 512}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, PixelSizeFollowsViewportAndTarget) {
  Camera* cam = Make(Vector3::zero, Vector3::zero);
  cam->rect = Rect(0.5f, 0, 0.5f, 1);
  EXPECT_EQ(cam->pixelWidth(), 640);
  EXPECT_EQ(cam->pixelHeight(), 720);
  // The viewport covers pixels 640 to 1280, so its centre is 640 + 320 = 960.
  ExpectNear(cam->WorldToScreenPoint(Vector3(0, 0, 5)), Vector3(960, 360, 5));
  // The rect spans -1 to 4 on both axes, and the part inside 0 to 1 is the whole target.
  cam->rect = Rect(-1, -1, 5, 5);  // clamped to the target
  cam->targetTexture = std::make_shared<RenderTexture>(128, 64);
  EXPECT_EQ(cam->pixelWidth(), 128);
  EXPECT_EQ(cam->pixelHeight(), 64);
  Screen::SetSize(800, 600);
  cam->targetTexture = nullptr;
  // Without a target texture the camera follows the new screen size. The oversized rect is still
  // in place, so the width is the full 800.
  EXPECT_EQ(cam->pixelWidth(), 800);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  Camera* untagged = Make(Vector3::zero, Vector3::zero);
  // Made before the enabled one, so it would win if main() did not skip disabled cameras.
  Camera* off = Make(Vector3::zero, Vector3::zero);
  off->gameObject().tag = "MainCamera";
  off->SetEnabled(false);
  Camera* on = Make(Vector3::zero, Vector3::zero);
  on->gameObject().tag = "MainCamera";
  EXPECT_EQ(Camera::main(), on);
  // The component itself stays enabled here, so main() must also look at whether its object is
  // active.
  on->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  (void)untagged;
  Object::Destroy(&off->gameObject());
  world.Step();
  on->gameObject().SetActive(true);
  // main() gave null a moment ago. Finding the camera again shows that the null answer was not
  // kept.
  EXPECT_EQ(Camera::main(), on);
}

}  // namespace
