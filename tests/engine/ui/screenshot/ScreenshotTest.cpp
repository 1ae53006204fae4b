// Renders a fixed scene with the gl backend in a window on a private Xvfb display (three lit
// primitives, a UI panel with a Chinese and a Latin line, an image filled to one half), writes
// it to a PNG and checks pixels at known places. Skips when Xvfb, a GL context or the CJK font is
// missing, unless MF_REQUIRE_DISPLAY=1 makes that a failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include "engine/json/Value.h"
#include <string>

#include "engine/testing/display/VirtualWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneLoader.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiShader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace {

using namespace engine;

// The pixel checks below rely on these numbers. In the panel, 110 high, the Chinese line takes 8
// to 52 from the top and the Latin one 58 to 102, so their boxes do not overlap and a white strip
// of 8 is left at the bottom.
const char* kScene = R"([
  {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 1.0}]},
  {"name": "Camera", "tag": "MainCamera", "position": [0, 1.5, -7], "rotation": [10, 0, 0],
   "components": [{"type": "Camera", "clearFlags": 2, "backgroundColor": [0.1, 0.1, 0.3, 1], "fieldOfView": 50}]},
  {"name": "Floor", "position": [0, -1, 0], "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [0.5, 0.5, 0.5]}]},
  {"name": "RedBox", "position": [-2.2, 0, 0], "rotation": [0, 30, 0], "components": [{"type": "MeshRenderer", "mesh": "box", "color": [1, 0, 0]}]},
  {"name": "GreenSphere", "position": [0, 0, 0], "scale": 1.4, "components": [{"type": "MeshRenderer", "mesh": "sphere", "color": [0, 1, 0]}]},
  {"name": "BlueCylinder", "position": [2.2, 0, 0], "scale": [1, 0.6, 1], "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": [0, 0, 1]}]},
  {"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
   "children": [
     {"name": "Panel", "transform": {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
       "sizeDelta": [360, 110], "anchoredPosition": [10, -10]},
      "components": [{"type": "Image", "color": [1, 1, 1, 1]}],
      "children": [
        {"name": "Chinese", "transform": {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0, 1],
          "sizeDelta": [-20, 44], "anchoredPosition": [10, -8]},
         "components": [{"type": "Text", "text": "在安全区外被淘汰", "fontSize": 36, "color": [0, 0, 0, 1]}]},
        {"name": "Latin", "transform": {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0, 1],
          "sizeDelta": [-20, 44], "anchoredPosition": [10, -58]},
         "components": [{"type": "Text", "text": "Hello, Marrowfell", "fontSize": 36, "color": [0, 0, 0, 1]}]}]},
     {"name": "Ring", "transform": {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
       "sizeDelta": [100, 100], "anchoredPosition": [-20, -20]},
      "components": [{"type": "Image", "material": {"shader": "UI/TestDisc"}}]},
     {"name": "BarBack", "transform": {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
       "sizeDelta": [200, 40], "anchoredPosition": [-20, 20]},
      "components": [{"type": "Image", "color": [0, 0, 0, 1]}],
      "children": [{"name": "Bar", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        "components": [{"type": "Image", "color": [1, 1, 0, 1], "imageType": 3, "fillMethod": 0, "fillAmount": 0.5}]}]}
   ]}
])";

class Screenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A skip or failure here keeps the test body from running, but TearDown still runs, so it has
    // to cope with a screen that did not open.
    if (!screen_.Open(640, 480, "screenshot test", error)) MF_SKIP_UNLESS_DISPLAY_REQUIRED("screenshot test: " + error);
  }
  void TearDown() override {
    // The world goes first, so that its objects are destroyed while the window they were drawn in
    // is still open.
    world_.reset();
    screen_.Close();
    Screen::Reset();
  }

  // Coordinates are cut down to whole pixels. Row 0 is the bottom one, so points taken from screen
  // rectangles can be passed as they are.
  Color32 At(const Texture2D& t, Vector2 p) {
    return Color32(t.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)));
  }

  engine::testing::VirtualWindow screen_;
  std::unique_ptr<engine::testing::TestWorld> world_ = std::make_unique<engine::testing::TestWorld>();
};

TEST_F(Screenshot, GlBackendDrawsTheSceneAndTheUi) {
  // The positions and colours below hold for this backend at this size only, so the test stops
  // here if either differs.
  ASSERT_STREQ(RenderBackend::Current().name(), "gl");
  ASSERT_EQ(Screen::width(), 640);
  ASSERT_EQ(Screen::height(), 480);
  // A custom UI shader reading the image's material properties: a disc of _Radius in _Tint.
  UiShader::Register("UI/TestDisc", R"(
    uniform float _Radius;
    uniform vec4 _Tint;
    vec4 frag(vec2 uv, vec4 color) {
      return distance(uv, vec2(0.5)) < _Radius ? _Tint : vec4(0.0);
    })");
  LoadContext ctx;
  // The shader is registered before the load because the Ring's material names it.
  SceneLoader::Load(*Json::Parse(kScene), ctx);
  MaterialPtr disc = GameObject::Find("Canvas/Ring")->GetComponent<Image>()->material();
  // The radius is in uv units: 0.3 of a ring 100 pixels wide gives a disc with a radius of 30
  // pixels.
  disc->SetFloat("_Radius", 0.3f);
  disc->SetVector("_Tint", Vector4(1, 0, 1, 1));
  ASSERT_TRUE(ctx.errors.empty()) << ctx.errors[0];
  screen_.window()->PumpEvents();
  world_->Step(3);  // the Chinese glyphs join the atlas after the first frame

  Texture2D shot(640, 480);
  // No render texture is active from here on, so ReadPixels takes the window's own picture.
  RenderTexture::SetActive(nullptr);
  shot.ReadPixels(Rect(0, 0, 640, 480), 0, 0);
  auto png = shot.EncodeToPNG();
  std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "marrowfell-screenshot.png";
  // Written before the pixel checks, so a failing run leaves a picture to look at. The stream is a
  // temporary and closes at the end of the statement, which completes the file before its path is
  // printed.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  std::cout << "screenshot written to " << file << "\n";

  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  // Projects an object's centre through the camera, so the checks follow the objects if the scene
  // or the camera is moved.
  auto screenOf = [&](const char* name) {
    Vector3 s = cam->WorldToScreenPoint(GameObject::Find(name)->transform().position());
    return Vector2(s.x, s.y);
  };
  // The panel covers rows 360 to 469 in this column, so row 470 is just above it and shows the
  // clear colour: 0.1 and 0.3 of 255 are about 26 and 77.
  Color32 bg = At(shot, Vector2(320, 470));
  EXPECT_NEAR(bg.r, 26, 3);
  EXPECT_NEAR(bg.b, 77, 3);
  Color32 red = At(shot, screenOf("RedBox")), green = At(shot, screenOf("GreenSphere")),
          blue = At(shot, screenOf("BlueCylinder"));
  EXPECT_GT(red.r, 60);
  // A pure red surface has no green or blue to reflect, so lighting may change how bright it is
  // but not add the other channels. The same holds for the sphere and the cylinder.
  EXPECT_LT(red.g + red.b, 20) << "lit red box";
  EXPECT_GT(green.g, 60);
  EXPECT_LT(green.r + green.b, 20) << "lit green sphere";
  EXPECT_GT(blue.b, 60);
  EXPECT_LT(blue.r + blue.g, 20) << "lit blue cylinder";
  // Low in the picture and left of the bar, which starts at x = 420, so only the floor is seen
  // here. Its three channels are equal, hence the comparison of red with green.
  Color32 floor = At(shot, Vector2(320, 40));
  EXPECT_GT(floor.r, 30);
  EXPECT_NEAR(floor.r, floor.g, 2) << "grey floor";

  // The panel is white where no text is, and each line has dark glyph pixels in its box.
  Rect panel =
      RectTransformUtility::ScreenRect(dynamic_cast<RectTransform&>(GameObject::Find("Canvas/Panel")->transform()),
                                       nullptr);
  // Four pixels in from the right and three up from the bottom lies outside both text boxes, in
  // the strip below the Latin line.
  EXPECT_EQ(At(shot, Vector2(panel.xMax() - 4, panel.yMin() + 3)), Color32(255, 255, 255, 255));
  // Counts pixels whose red is below 100, which takes in the black strokes and the darker part of
  // their soft edges. Each text box is 340 by 44, or 14960 pixels, so the 800 asked for below is
  // about one in nineteen.
  auto darkIn = [&](const char* path) {
    Rect r = RectTransformUtility::ScreenRect(dynamic_cast<RectTransform&>(GameObject::Find(path)->transform()),
                                              nullptr);
    int dark = 0;
    for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
      for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x)
        dark += At(shot, Vector2(x, y)).r < 100;
    return dark;
  };
  // A missing CJK font drops only this check, with a note or a failure; the Latin line, the ring
  // and the bar are still checked.
  if (Font::cjkAvailable()) {
    for (char32_t c : std::u32string(U"在安全区外被淘汰")) EXPECT_TRUE(Font::HasGlyph(c));
    EXPECT_GT(darkIn("Canvas/Panel/Chinese"), 800) << "the Chinese line is drawn";
  } else if (engine::testing::DisplayRequired()) {
    ADD_FAILURE() << "no CJK font at " << Font::fontPath() << " (MF_REQUIRE_DISPLAY=1)";
  } else {
    std::cout << "Chinese line not checked: no CJK font at " << Font::fontPath() << "\n";
  }
  EXPECT_GT(darkIn("Canvas/Panel/Latin"), 400) << "the Latin line is drawn";

  // The custom shader drew a magenta disc, transparent around it.
  Rect ring =
      RectTransformUtility::ScreenRect(dynamic_cast<RectTransform&>(GameObject::Find("Canvas/Ring")->transform()),
                                       nullptr);
  EXPECT_EQ(At(shot, ring.center()), Color32(255, 0, 255, 255));
  // Near the corner the uv distance from the middle is about 0.66, well over the radius. The
  // shader returns zero alpha there, so the pixel must equal the background sampled earlier.
  EXPECT_EQ(At(shot, Vector2(ring.xMin() + 3, ring.yMin() + 3)), bg);

  // The bar shows yellow over its left half and its black back on the right.
  Rect bar =
      RectTransformUtility::ScreenRect(dynamic_cast<RectTransform&>(GameObject::Find("Canvas/BarBack")->transform()),
                                       nullptr);
  // Samples at a quarter and three quarters of the width, x = 470 and 570, keep 50 pixels away
  // from the edge of the fill at 520, where rounding could decide the colour.
  Vector2 left(bar.x + bar.width * 0.25f, bar.center().y), right(bar.x + bar.width * 0.75f, bar.center().y);
  EXPECT_EQ(At(shot, left), Color32(255, 255, 0, 255));
  EXPECT_EQ(At(shot, right), Color32(0, 0, 0, 255));
}

}  // namespace
