// The kill-capture camera: how it frames a kill, turns around what blocks the view, and keeps a
// good capture from being replaced by a plain one.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/avatar/KillCaptureCamera.h"
#include "game/ui/portraits/CaptureManager.h"

namespace killcapture {
namespace {

using namespace engine;
using game::CaptureManager;
using game::KillCaptureCamera;

constexpr int kCaptureLayer = 10;

// Builds a pivot with the camera as its child, so turning the pivot swings the camera round the
// target. The capture state is static, hence the reset both before and after each test.
class KillCapture : public ::testing::Test {
 protected:
  KillCapture() {
    CaptureManager::Reset();
    pivot = &GameObject::Create("KillCapturePivot")->transform();
    GameObject* view = GameObject::Create("KillCaptureCamera");
    view->transform().SetParent(pivot, false);
    view->AddComponent<Camera>();
    view->AddComponent<KillCaptureCamera>();
  }
  ~KillCapture() override { CaptureManager::Reset(); }

  static void Wall(const Vector3& at, const Vector3& size) {
    // The object must be on the capture layer, the one the view test looks at, to count as a
    // blocker.
    GameObject* g = GameObject::Create("Wall");
    g->transform().SetPosition(at);
    g->SetLayer(kCaptureLayer);
    g->AddComponent<BoxCollider>()->size = size;
  }
  float Yaw() const { return pivot->eulerAngles().y; }

  engine::testing::TestWorld world;
  Transform* pivot = nullptr;
};

TEST_F(KillCapture, FramesTheTargetFromTheShootersSideAndCountsTheCapture) {
  // The camera looks from the shooter's side: from z = -4 toward the origin is yaw 0, with the
  // camera 4 units behind the pivot.
  KillCaptureCamera::Capture({0, 0, -4}, {0, 0, 0}, false);
  EXPECT_NEAR(Yaw(), 0, 1e-3f);
  EXPECT_NEAR(KillCaptureCamera::kcc->camera->transform().localPosition().z, -4, 1e-4f);
  EXPECT_TRUE(CaptureManager::HasCapture());
  EXPECT_FALSE(CaptureManager::HasGoodCapture());

  KillCaptureCamera::Capture({3, 0, 0}, {0, 0, 0}, true);
  // Adding 360 and taking the remainder makes -90 and 270 compare as equal.
  EXPECT_NEAR(std::fmod(Yaw() + 360, 360), 270, 1e-2f) << "facing along -x";
  EXPECT_TRUE(CaptureManager::HasGoodCapture());
}

TEST_F(KillCapture, APlainCaptureNeverReplacesAGoodOne) {
  KillCaptureCamera::Capture({0, 0, -4}, {0, 0, 0}, true);
  // The second kill lies elsewhere, so the pivot's x tells which capture it followed: 0 for the
  // first, 10 once a good one replaces it.
  KillCaptureCamera::Capture({10, 0, 10}, {10, 0, 14}, false);
  EXPECT_NEAR(pivot->position().x, 0, 1e-4f) << "the camera did not move";
  KillCaptureCamera::Capture({10, 0, 10}, {10, 0, 14}, true);
  EXPECT_NEAR(pivot->position().x, 10, 1e-4f);
}

TEST_F(KillCapture, TurnsThirtyDegreesPastAWallOnTheCaptureLayer) {
  // The wall reaches 0.5 to each side. After one turn of 30 degrees the view passes its depth
  // about 3 * tan(30°) = 1.7 units off the middle, so a single turn clears it.
  Wall({0, 0, -3}, {1, 4, 0.5f});
  KillCaptureCamera::Capture({0, 0, -4}, {0, 0, 0}, false);
  EXPECT_NEAR(std::fmod(Yaw() + 360, 360), 30, 1e-2f);
  EXPECT_TRUE(CaptureManager::HasCapture());
}

TEST_F(KillCapture, AViewBlockedAllRoundEndsWhereItStartedAndStillCaptures) {
  Wall({0, 0, 0}, {2, 4, 2});  // round the target: every ray toward it is blocked
  KillCaptureCamera::Capture({0, 0, -4}, {0, 0, 0}, false);
  // Twelve turns make 12 * 30 = 360 degrees, so the search is bounded and ends at the starting
  // yaw.
  EXPECT_NEAR(std::fmod(Yaw() + 360.0f, 360.0f), 0, 1e-2f) << "twelve turns of thirty degrees";
  EXPECT_TRUE(CaptureManager::HasCapture());
}

TEST_F(KillCapture, WithoutACameraNothingIsCaptured) {
  Object::DestroyImmediate(&KillCaptureCamera::kcc->gameObject());
  KillCaptureCamera::Capture({0, 0, -4}, {0, 0, 0}, true);
  EXPECT_FALSE(CaptureManager::HasCapture());
  // Nothing is checked after this call; it has to return without a camera to work with.
  KillCaptureCamera::SaveCapture();
}

}  // namespace
}  // namespace killcapture
