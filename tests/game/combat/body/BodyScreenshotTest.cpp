// A rigged body holding a gun, drawn with the gl backend in a window on a private Xvfb display:
// the head, the shirt, the gun and the background at known places. Skips when Xvfb or a GL
// context is missing, unless MF_REQUIRE_DISPLAY=1 makes that a failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/testing/display/VirtualWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneLoader.h"
#include "tests/game/combat/ModelsFixture.h"

namespace game {
namespace {

using namespace engine;

// Draws one rigged body into a 640 by 480 window, reads the picture back once and judges it by the
// colours at chosen points. The window opens before the fixture's set-up and closes after its
// tear-down, so it is there for as long as the scene's objects are. Apart from a background pixel,
// the points are projected from bones and the gun, so they follow the model. Most checks compare
// colour channels with each other, which leaves room for changes in lighting.
class BodyScreenshot : public ModelsFixture {
 protected:
  void SetUp() override {
    std::string error;
    if (!screen_.Open(640, 480, "body screenshot", error)) MF_SKIP_UNLESS_DISPLAY_REQUIRED("screenshot test: " + error);
    ModelsFixture::SetUp();
  }
  void TearDown() override {
    // GoogleTest calls TearDown even after SetUp has skipped. Without a window the base set-up
    // never ran, so its tear-down is left out too.
    if (screen_.window()) ModelsFixture::TearDown();
    screen_.Close();
    Screen::Reset();
  }

  engine::testing::VirtualWindow screen_;
};

TEST_F(BodyScreenshot, ARiggedBodyHoldsItsGunInItsRightHand) {
  ASSERT_STREQ(RenderBackend::Current().name(), "gl");
  LoadContext ctx;
  SceneLoader::Load(*Json::Parse(R"([
    {"name": "Sun", "rotation": [40, -150, 0], "components": [{"type": "Light", "intensity": 1.1}]},
    {"name": "Camera", "tag": "MainCamera", "position": [1.7, 1.45, 2.1],
     "components": [{"type": "Camera", "clearFlags": 2, "backgroundColor": [0.1, 0.1, 0.3, 1], "fieldOfView": 45}]},
    {"name": "Floor", "scale": [4, 1, 4], "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [0.45, 0.45, 0.45]}]}
  ])"),
                    ctx);
  ASSERT_TRUE(ctx.errors.empty()) << ctx.errors[0];
  GameObject::Find("Camera")->transform().LookAt(Vector3(0, 1.05f, 0.1f));

  TestHolder* holder = Holder("Bot");
  Body* body = BuildRig("male_head_00", {}, &holder->gameObject());
  ASSERT_NE(body, nullptr);
  Gun* gun = GunFor("rifle_ak", {"optic_reddot"});
  ASSERT_NE(gun, nullptr);
  body->RigGun(gun);
  screen_.window()->PumpEvents();
  world.Step(3);

  Texture2D shot(640, 480);
  // A null target makes the window itself the source of the pixels read next.
  RenderTexture::SetActive(nullptr);
  shot.ReadPixels(Rect(0, 0, 640, 480), 0, 0);
  auto png = shot.EncodeToPNG();
  std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "marrowfell-body.png";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  std::cout << "screenshot written to " << file << "\n";

  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  auto at = [&](const Vector3& world) {
    // The projected point serves directly as a pixel index, which relies on the camera and the
    // texture counting rows from the same edge.
    Vector3 s = cam->WorldToScreenPoint(world);
    return Color32(shot.GetPixel(int(s.x), int(s.y)));
  };
  auto of = [&](const std::string& path) {
    // A missing bone is reported with its path and replaced by the origin, so the test goes on to
    // its other checks instead of using a null pointer.
    Transform* t = Body::FindDeepChild(&holder->transform(), path);
    EXPECT_NE(t, nullptr) << path;
    return t ? t->position() : Vector3::zero;
  };
  const Color32 bg = Color32(shot.GetPixel(5, 475));
  // The camera's background of 0.1 and 0.3 gives 25.5 and 76.5 when scaled by 255, hence 26 and
  // 77, with 3 levels of slack.
  EXPECT_NEAR(bg.r, 26, 3);
  EXPECT_NEAR(bg.b, 77, 3);
  const Color32 face = at(body->head->transform().position() + Vector3(0.05f, 0, 0.1f));
  EXPECT_GT(face.r, 120) << "a skin-coloured face";
  EXPECT_GT(face.r, face.g);
  EXPECT_GT(face.g, face.b);
  const Color32 chest = at(of("Chest"));
  EXPECT_GT(chest.b, chest.r + 20) << "a blue shirt";
  const Color32 receiver = at(gun->transform().TransformPoint(Vector3(0, 0.03f, 0.3f)));
  EXPECT_GT(receiver.r, receiver.b) << "the rifle's brown receiver in front of the chest";
  EXPECT_LT(receiver.r, 140);
  EXPECT_TRUE(gun->transform().IsChildOf(*body->aimUpPivot)) << "held by the aim pivot in the right hand";
  const Color32 hand = at(of("Bip001 R Finger0") + Vector3(0.04f, 0, 0));
  EXPECT_GT(hand.r, hand.b + 30) << "a skin-coloured hand";
}

}  // namespace
}  // namespace game
