// The billboard writer: background key-out on a pixel buffer, safe file names, and a whole run
// on the headless engine writing its PNG into a temporary folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/testing/TestWorld.h"
#include "game/core/effects/ObjectToBillboard.h"

using namespace engine;
using game::ObjectToBillboard;
namespace fs = std::filesystem;

namespace {

// Records the main camera's settings in the frame the billboard renders.
class CameraProbe : public Behaviour {
 public:
  struct Seen {
    bool orthographic;
    Rect rect;
    Vector3 position;
    float nearClip, farClip, size;
  };
  std::optional<Seen> seen;
  void LateUpdate() override {
    if (seen) return;
    Camera* c = Camera::main();
    seen = Seen{c->orthographic,  c->rect,         c->transform().position(),
                c->nearClipPlane, c->farClipPlane, c->orthographicSize};
  }
};
MF_COMPONENT(CameraProbe);

std::vector<std::uint8_t> ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(BillboardKeyOutTest, PixelsWithTheBackgroundsRedTurnTransparent) {
  const Color grey(0.5f, 0.5f, 0.5f, 1.0f);  // 128 in 8 bits
  struct Case {
    Color32 in, out;
  };
  const Case cases[] = {
      {{128, 128, 128, 255}, {128, 128, 128, 0}},  // the background itself
      {{128, 10, 240, 255}, {128, 128, 128, 0}},   // an object pixel that shares the red
      {{127, 128, 128, 255}, {127, 128, 128, 255}},
      {{129, 128, 128, 255}, {129, 128, 128, 255}},
      {{0, 0, 0, 255}, {0, 0, 0, 255}},
  };
  std::vector<Color32> pixels;
  for (const Case& c : cases) pixels.push_back(c.in);
  ObjectToBillboard::KeyOutBackground(pixels, grey);
  for (std::size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(pixels[i], cases[i].out) << "pixel " << i;
}

TEST(BillboardFileNameTest, ObjectNamesBecomeOneSafeFileName) {
  struct Case {
    std::string name, file;
  };
  const Case cases[] = {
      {"Tree_03", "Tree_03"},
      {"木箱 2", "木箱 2"},
      {"../../etc/passwd", "_._.._etc_passwd"},
      {"..", "_."},
      {".hidden", "_hidden"},
      {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
      {"line\nbreak\ttab\x7f", "line_break_tab_"},
      {"bad\xff\xfe utf8", "bad__ utf8"},
      {"", "billboard"},
      {std::string(150, 'x'), std::string(100, 'x')},
      {std::string(120, 'x').replace(98, 3, "名"), std::string(98, 'x') + "名x"},
  };
  for (const Case& c : cases) EXPECT_EQ(ObjectToBillboard::SafeFileName(c.name), c.file) << c.name;
  EXPECT_EQ(ObjectToBillboard::ImagePath("a/b").filename(), "a_b.png");
}

class ObjectToBillboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The image goes beside the data folder, so a data folder inside the temporary one.
    fs::create_directories(world.dataDir() / "data");
    Paths::SetAssetDir(world.dataDir() / "data");
    Screen::SetSize(640, 480);

    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->tag = "MainCamera";
    camObject->transform().SetPositionAndRotation({0, 1, -10}, Quaternion::Euler(30, 0, 0));
    cam = camObject->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0.5f, 0.25f, 0.75f, 1.0f);

    target = CreatePrimitive(PrimitiveType::Box, "Crate/../x");
    target->transform().SetPosition({1, 2, 3});
    target->transform().SetLocalScale({2, 4, 1});
  }
  void TearDown() override {
    Paths::SetAssetDir({});
    Screen::Reset();
  }

  engine::testing::TestWorld world{1};
  Camera* cam = nullptr;
  GameObject* target = nullptr;
};

TEST_F(ObjectToBillboardTest, FramesTheObjectWritesAKeyedPngAndRestoresTheCamera) {
  auto* probe = GameObject::Create("Probe")->AddComponent<CameraProbe>();
  auto* b = GameObject::Create("Billboard")->AddComponent<ObjectToBillboard>();
  b->objectToRender = target;
  b->imageWidth = 64;
  b->imageHeight = 32;
  const fs::path file = world.dataDir() / "Crate_.._x.png";
  const Quaternion tilt = Quaternion::Euler(30, 0, 0);
  world.Step();

  ASSERT_TRUE(probe->seen);
  const auto& seen = *probe->seen;
  const float r = tilt.x;  // sin(15 degrees), read as radians
  EXPECT_TRUE(seen.orthographic);
  EXPECT_NEAR(seen.rect.width, 64.0f / 640, 1e-6f);
  EXPECT_NEAR(seen.rect.height, 32.0f / 480, 1e-6f);
  EXPECT_NEAR(seen.position.x, 1, 1e-4f);
  EXPECT_NEAR(seen.position.y, 2 + 20 * std::sin(r), 1e-4f);
  EXPECT_NEAR(seen.position.z, 3 - 10 * std::cos(r), 1e-4f);
  EXPECT_FLOAT_EQ(seen.nearClip, 0.1f);
  EXPECT_NEAR(seen.farClip, 10 - seen.position.z + 3.5f, 1e-4f);
  EXPECT_NEAR(seen.size, 1.01f * 2, 1e-5f) << "half the larger of height and width";

  EXPECT_FALSE(cam->orthographic);
  EXPECT_EQ(cam->rect.width, 1.0f);
  EXPECT_EQ(cam->rect.height, 1.0f);
  EXPECT_EQ(cam->transform().position(), Vector3(0, 1, -10));
  EXPECT_EQ(cam->transform().rotation(), tilt);
  EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.3f);
  EXPECT_FLOAT_EQ(cam->farClipPlane, 1000.0f);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 5.0f);

  // Headless, the read-back is the camera's clear colour, so every pixel is keyed out.
  ASSERT_TRUE(fs::exists(file));
  Texture2D image(1, 1);
  ASSERT_TRUE(image.LoadImage(ReadFile(file)));
  EXPECT_EQ(image.width(), 64);
  EXPECT_EQ(image.height(), 32);
  const Color32 keyed(128, 64, 191, 0);
  for (const Color32& p : image.data()) ASSERT_EQ(p, keyed);
  EXPECT_EQ(std::distance(fs::directory_iterator(world.dataDir()), fs::directory_iterator()), 2)
      << "only the data folder and the image";
}

TEST_F(ObjectToBillboardTest, ReplacesAnExistingFile) {
  const fs::path file = world.dataDir() / "Crate_.._x.png";
  std::ofstream(file) << std::string(100000, 'z');
  auto* b = GameObject::Create("Billboard")->AddComponent<ObjectToBillboard>();
  b->objectToRender = target;
  world.Step();
  Texture2D image(1, 1);
  ASSERT_TRUE(image.LoadImage(ReadFile(file)));
  EXPECT_EQ(image.width(), 128);
  EXPECT_LT(fs::file_size(file), 100000u);
}

TEST_F(ObjectToBillboardTest, DoesNothingWithoutItsObjectRendererOrCamera) {
  struct Case {
    const char* what;
    bool setObject, giveRenderer, keepCamera;
  };
  const Case cases[] = {
      {"no object", false, true, true},
      {"no renderer", true, false, true},
      {"no main camera", true, true, false},
  };
  for (const Case& c : cases) {
    GameObject* plain = GameObject::Create("Plain");
    auto* b = GameObject::Create("Billboard")->AddComponent<ObjectToBillboard>();
    if (c.setObject) b->objectToRender = c.giveRenderer ? target : plain;
    cam->gameObject().tag = c.keepCamera ? "MainCamera" : "Untagged";
    world.Step(2);
    EXPECT_EQ(std::distance(fs::directory_iterator(world.dataDir()), fs::directory_iterator()), 1)
        << c.what << ": nothing written beside the data folder";
    EXPECT_EQ(cam->transform().position(), Vector3(0, 1, -10)) << c.what;
    EXPECT_FALSE(cam->orthographic) << c.what;
    Object::Destroy(&b->gameObject());
    Object::Destroy(plain);
    world.Step();
  }
}

TEST_F(ObjectToBillboardTest, DeactivatedBeforeTheEndOfFrameItStillReturnsTheCamera) {
  auto* b = GameObject::Create("Billboard")->AddComponent<ObjectToBillboard>();
  b->objectToRender = target;
  b->StartCoroutine(b->ConvertToImage());
  EXPECT_TRUE(cam->orthographic) << "borrowed until the end of the frame";
  b->gameObject().SetActive(false);
  EXPECT_FALSE(cam->orthographic);
  EXPECT_EQ(cam->transform().position(), Vector3(0, 1, -10));
  world.Step();
  EXPECT_FALSE(fs::exists(world.dataDir() / "Crate_.._x.png"));
}
