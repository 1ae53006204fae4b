// The bobbing, spinning and camera-facing behaviours, on a fake clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"
#include "game/core/effects/FaceCamera.h"
#include "game/core/effects/HealEffect.h"
#include "game/core/effects/KeepRotating.h"
#include "game/core/effects/LookAtCamera.h"
#include "game/core/effects/WaterSpin.h"

using namespace engine;
using game::FaceCamera;
using game::HealEffect;
using game::KeepRotating;
using game::LookAtCamera;
using game::WaterSpin;

namespace {

constexpr float kPi = 3.14159265f;

void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

Camera* MakeCamera(const Vector3& at, bool main = true) {
  GameObject* g = GameObject::Create(main ? "Main Camera" : "Other Camera");
  if (main) g->tag = "MainCamera";
  g->transform().SetPosition(at);
  return g->AddComponent<Camera>();
}

class MotionTest : public ::testing::Test {
 protected:
  engine::testing::TestWorld world{1, 0.25};  // quarter-second frames keep the times exact
  GameObject* thing = GameObject::Create("Thing");
};

}  // namespace

TEST_F(MotionTest, HealEffectBobsLocalHeightOnly) {
  struct Case {
    int frames;
    float y;
  };
  const Case cases[] = {{2, 0.5f}, {4, 0.0f}, {6, -0.5f}};  // speed pi: t = 0.5, 1, 1.5 s
  thing->transform().SetLocalPosition(Vector3(3, 9, -2));
  thing->AddComponent<HealEffect>()->speed = kPi;
  int stepped = 0;
  for (const Case& c : cases) {
    world.Step(c.frames - stepped);
    stepped = c.frames;
    ExpectNear(thing->transform().localPosition(), Vector3(3, c.y, -2), std::to_string(c.frames) + " frames");
  }
}

TEST_F(MotionTest, KeepRotatingTurnsAboutTheWorldOrItsOwnUpAxis) {
  // Tipped onto its side, its own up is world -x: a quarter turn about the world's up swings
  // that axis round to +z, a quarter turn about its own up leaves it alone.
  struct Case {
    bool locally;
    Vector3 up, forward;
  };
  const Case cases[] = {{false, {0, 0, 1}, {1, 0, 0}}, {true, {-1, 0, 0}, {0, 1, 0}}};
  for (const Case& c : cases) {
    GameObject* g = GameObject::Create("Spinner");
    g->transform().SetRotation(Quaternion::Euler(0, 0, 90));
    auto* k = g->AddComponent<KeepRotating>();
    k->degreesPerSecond = 90;
    k->locally = c.locally;
    world.Step(4);
    const std::string what = c.locally ? "locally" : "world";
    ExpectNear(g->transform().up(), c.up, what);
    ExpectNear(g->transform().forward(), c.forward, what);
    Object::Destroy(g);
  }
}

TEST_F(MotionTest, RotatorDefaults) {
  thing->AddComponent<KeepRotating>();  // 15 degrees a second about the world's up
  GameObject* water = GameObject::Create("Water");
  water->transform().SetRotation(Quaternion::Euler(90, 0, 0));
  water->AddComponent<WaterSpin>();  // 50 degrees a second about its own up
  world.Step(4);
  EXPECT_NEAR(thing->transform().eulerAngles().y, 15.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(water->transform().rotation(), Quaternion::Euler(90, 0, 0)), 50.0f, 1e-2f);
  ExpectNear(water->transform().up(), Quaternion::Euler(90, 0, 0) * Vector3::up, "own up axis kept");
}

TEST_F(MotionTest, LookAtCameraFollowsTheMainCameraUnlessOnlyOnAwake) {
  Camera* cam = MakeCamera({0, 0, 10});
  GameObject* once = GameObject::Create("Once");
  thing->AddComponent<LookAtCamera>();
  once->AddComponent<LookAtCamera>()->lookOnlyOnAwake = true;
  world.Step();
  ExpectNear(thing->transform().forward(), {0, 0, 1}, "follows");
  ExpectNear(once->transform().forward(), {0, 0, 1}, "at start");

  cam->transform().SetPosition({-10, 0, 0});
  world.Step();
  ExpectNear(thing->transform().forward(), {-1, 0, 0}, "follows");
  ExpectNear(once->transform().forward(), {0, 0, 1}, "kept the orientation it took at start");
}

TEST_F(MotionTest, LookAtCameraUsesTheSetCameraAndKeepsStillWithoutOne) {
  Camera* other = MakeCamera({0, 10, 0}, false);
  thing->AddComponent<LookAtCamera>()->lookAtCamera = other;
  GameObject* alone = GameObject::Create("Alone");
  alone->transform().SetRotation(Quaternion::Euler(0, 30, 0));
  alone->AddComponent<LookAtCamera>();  // no main camera to fall back on
  world.Step();
  MakeCamera({0, 0, 10});
  world.Step();
  ExpectNear(thing->transform().forward(), {0, 1, 0}, "the set camera, not the main one");
  EXPECT_EQ(alone->transform().rotation(), Quaternion::Euler(0, 30, 0)) << "the camera is looked up at start only";

  Object::Destroy(&other->gameObject());
  world.Step(2);
  ExpectNear(thing->transform().forward(), {0, 1, 0}, "keeps its last orientation once the camera is gone");
}

TEST_F(MotionTest, FaceCameraTurnsAboutTheVerticalOnly) {
  struct Case {
    Vector3 camera;
    Vector3 forward;
  };
  const Case cases[] = {
      {{3, 50, 4}, {0.6f, 0, 0.8f}},  // height makes no difference
      {{0, -7, -2}, {0, 0, -1}},
      {{0, 20, 0}, {0, 0, -1}},  // straight above: no direction, the last facing stays
  };
  thing->transform().SetRotation(Quaternion::Euler(40, 10, 25));
  thing->AddComponent<FaceCamera>();
  world.Step();
  EXPECT_EQ(thing->transform().rotation(), Quaternion::Euler(40, 10, 25)) << "no main camera, no turn";

  Camera* cam = MakeCamera({0, 0, 0});
  for (const Case& c : cases) {
    cam->transform().SetPosition(c.camera);
    world.Step();
    const std::string what = "camera at " + std::to_string(c.camera.x) + ", " + std::to_string(c.camera.z);
    ExpectNear(thing->transform().forward(), c.forward, what);
    ExpectNear(thing->transform().up(), {0, 1, 0}, what);
  }
}
