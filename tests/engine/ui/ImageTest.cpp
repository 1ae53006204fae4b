// Image fills as outlines, and what the UI frame draws headless.
#include <imgui.h>

#include <functional>

#include "engine/ui/Image.h"
#include "engine/ui/ImageFill.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UiShader.h"
#include "engine/ui/detail/ImGuiBridge.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using namespace engine;
using uitest::UiTest;

// Cuts each outline into a fan of triangles from its first point and adds half the cross product
// of two edges for each: a unit square gives 0.5 + 0.5 = 1. This needs convex outlines that do not
// overlap, since shared area would count twice. Outlines with fewer than three points add nothing.
float Area(const std::vector<std::vector<Vector2>>& outlines) {
  float a = 0;
  for (const auto& o : outlines)
    for (std::size_t i = 1; i + 1 < o.size(); ++i) {
      Vector2 u = o[i] - o[0], v = o[i + 1] - o[0];
      a += 0.5f * std::fabs(u.x * v.y - u.y * v.x);
    }
  return a;
}

// Uses the same fan as Area and asks whether the point lies in one of the triangles. It lies
// inside when it is on the same side of all three edges, whichever way the outline winds.
bool Covers(const std::vector<std::vector<Vector2>>& outlines, Vector2 p) {
  for (const auto& o : outlines)
    for (std::size_t i = 1; i + 1 < o.size(); ++i) {
      Vector2 a = o[0], b = o[i], c = o[i + 1];
      // The sign tells on which side of the line from p1 to p2 the point q lies; 0 means on the
      // line.
      auto side = [](Vector2 p1, Vector2 p2, Vector2 q) {
        return (p2.x - p1.x) * (q.y - p1.y) - (p2.y - p1.y) * (q.x - p1.x);
      };
      float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
      // For the triangle (0,0), (1,0), (1,1) the point (0.75, 0.25) gives 0.25, 0.25 and 0.5, so
      // it is inside. The point (0.25, 0.75) gives 0.75, 0.75 and -0.5, and the mixed signs put it
      // outside. Zeros count for neither sign, so points on an edge are covered.
      bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
      if (!(neg && pos)) return true;
    }
  return false;
}

// The outlines lie in a unit square, so the area can be compared with the amount directly. For
// radial fills this works just at symmetric amounts such as these: half of a 90 degree sweep cuts
// the square along its diagonal, but a quarter of it would cover tan(22.5°) / 2, about 0.207, and
// not 0.25.
TEST(ImageFill, AreasFollowTheAmount) {
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    float area;
  } cases[] = {{FillMethod::Horizontal, 0, 0.5f, 0.5f},  {FillMethod::Vertical, 1, 0.25f, 0.25f},
               {FillMethod::Radial90, 0, 0.5f, 0.5f},    {FillMethod::Radial180, 0, 0.5f, 0.5f},
               {FillMethod::Radial360, 0, 0.25f, 0.25f}, {FillMethod::Radial360, 2, 0.5f, 0.5f},
               {FillMethod::Radial360, 0, 1.0f, 1.0f},   {FillMethod::Radial360, 3, 0.75f, 0.75f},
               {FillMethod::Radial180, 3, 1.0f, 1.0f},   {FillMethod::Radial90, 2, 0.5f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.method) << " origin " << c.origin << " amount "
                                      << c.amount);
    // Turning the other way mirrors the shape, so the area must stay the same.
    EXPECT_NEAR(Area(FillOutlines(c.method, c.origin, c.amount, true)), c.area, 1e-4f);
    EXPECT_NEAR(Area(FillOutlines(c.method, c.origin, c.amount, false)), c.area, 1e-4f);
  }
  // Nothing to fill means no outlines at all, not outlines without area; an amount below 0 is
  // treated the same way.
  EXPECT_TRUE(FillOutlines(FillMethod::Radial360, 0, 0, true).empty());
  EXPECT_TRUE(FillOutlines(FillMethod::Horizontal, 0, -1, true).empty());
  EXPECT_NEAR(Area(FillOutlines(FillMethod::Horizontal, 0, 7, true)), 1.0f, 1e-5f) << "amounts clamp to 1";
}

TEST(ImageFill, RadialFillsStartAtTheirOriginAndTurnTheWayAsked) {
  // A quarter from the bottom, clockwise on screen: the bottom-left quadrant.
  auto cw = FillOutlines(FillMethod::Radial360, 0, 0.25f, true);
  EXPECT_TRUE(Covers(cw, Vector2(0.25f, 0.25f)));
  EXPECT_FALSE(Covers(cw, Vector2(0.75f, 0.25f)));
  // The same quarter from the same origin, turned the other way, lands in the bottom-right
  // quadrant.
  auto ccw = FillOutlines(FillMethod::Radial360, 0, 0.25f, false);
  EXPECT_TRUE(Covers(ccw, Vector2(0.75f, 0.25f)));
  EXPECT_FALSE(Covers(ccw, Vector2(0.25f, 0.25f)));
  // Horizontal from the right keeps the right part.
  auto right = FillOutlines(FillMethod::Horizontal, 1, 0.3f, true);
  // An amount of 0.3 from the right covers x from 0.7 to 1, so 0.9 is inside and the middle is
  // not.
  EXPECT_TRUE(Covers(right, Vector2(0.9f, 0.5f)));
  EXPECT_FALSE(Covers(right, Vector2(0.5f, 0.5f)));
}

class UiDrawing : public UiTest {};

TEST_F(UiDrawing, TheFrameTurnsTheGraphIntoDrawCommands) {
  Load(R"([{"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
    "children": [
      {"name": "Bar", "transform": {"type": "RectTransform", "sizeDelta": [200, 20]},
       "components": [{"type": "Image", "imageType": 3, "fillMethod": 0, "fillAmount": 0.5, "color": "#00FF00"}]},
      {"name": "Faded", "transform": {"type": "RectTransform"}, "components": [{"type": "CanvasGroup", "alpha": 0},
        {"type": "Image"}]},
      {"name": "Label", "transform": {"type": "RectTransform", "sizeDelta": [300, 40]},
       "components": [{"type": "Text", "text": "Hi"}]}]}])");
  ASSERT_TRUE(errors.empty()) << errors[0];
  world.Step();
  ImDrawData* d = ui_detail::LastDrawData();
  ASSERT_NE(d, nullptr);
  ASSERT_GE(d->CmdListsCount, 1);
  const ImDrawList* list = d->CmdLists[0];
  // The half bar (4 vertices) and two glyphs (4 each); the invisible image draws nothing.
  EXPECT_EQ(list->VtxBuffer.Size, 4 + 8);
  // The bar is the first child and is drawn first, so the first four vertices are its own.
  const ImDrawVert& v = list->VtxBuffer[0];
  EXPECT_EQ(v.col, IM_COL32(0, 255, 0, 255));
  float minX = 1e9f, maxX = -1e9f;
  for (int i = 0; i < 4; ++i) {
    minX = std::min(minX, list->VtxBuffer[i].pos.x);
    maxX = std::max(maxX, list->VtxBuffer[i].pos.x);
  }
  // The whole bar would run from 540 to 740 around the screen's middle at 640; half of it, filled
  // from the left, ends at 640.
  EXPECT_NEAR(minX, 540, 1e-3f);
  EXPECT_NEAR(maxX, 640, 1e-3f);
  GameObject::Find("Canvas/Bar")->GetComponent<Image>()->SetFillAmount(2);
  EXPECT_EQ(GameObject::Find("Canvas/Bar")->GetComponent<Image>()->fillAmount(), 1.0f);
}

// Counts how often it is asked for its material and hands the base back unchanged, so the count
// tells whether a frame treated the graphic as drawn and unsettled.
class HandOver : public Image {
 public:
  int handed = 0;
  MaterialPtr GetModifiedMaterial(MaterialPtr base) override {
    ++handed;
    return base;
  }
};

TEST_F(UiDrawing, ModifiedMaterialIsAskedAtTheFirstDrawAndWhenDirty) {
  Load(R"([{"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}]}])");
  GameObject* g = World::CreateObject("Map", &GameObject::Find("Canvas")->transform());
  g->AddComponent<RectTransform>();
  auto* img = g->AddComponent<HandOver>();
  auto m = std::make_shared<Material>("UI/Minimap");
  img->SetMaterial(m);
  // Three frames bring a single request: the answer is kept until the material is marked dirty.
  world.Step(3);
  EXPECT_EQ(img->handed, 1);
  img->SetMaterialDirty();
  world.Step();
  EXPECT_EQ(img->handed, 2);
  EXPECT_EQ(img->materialForRendering(), m);
}

// Headless frames ask each drawn graphic for its material: a graphic added beside another, one
// left alone when its neighbour goes, and one a Mask added later hides must all be seen so.
TEST_F(UiDrawing, GraphicsAddedOrRemovedBesideOthersAreAskedAsDrawn) {
  Load(R"([{"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
    "children": [{"name": "Icon", "transform": {"type": "RectTransform"}, "components": [{"type": "Image"}]}]}])");
  world.Step(2);
  GameObject& icon = *GameObject::Find("Canvas/Icon");
  auto* second = icon.AddComponent<HandOver>();
  world.Step();
  EXPECT_EQ(second->handed, 1) << "the second graphic is drawn";
  Object::DestroyImmediate(icon.GetComponent<Image>());
  // The lookup for Image finds the HandOver too, since it derives from Image. While both were
  // there it returned the plain one, which was added first.
  ASSERT_EQ(icon.GetComponent<Image>(), second);
  // Without this a settled graphic would not be asked again, and the unchanged count would not
  // show whether it is still drawn.
  second->SetMaterialDirty();
  world.Step();
  EXPECT_EQ(second->handed, 2) << "left alone, it is still drawn";
  // The material is dirtied once more below, so an unchanged count can come just from the mask
  // keeping the graphic out of the draw.
  icon.AddComponent<Mask>()->showMaskGraphic = false;
  second->SetMaterialDirty();
  world.Step();
  EXPECT_EQ(second->handed, 2) << "a mask hiding its graphic keeps it from the draw";
}

// Headless frames remember which graphics were settled; a picture dirtied every frame (as the
// minimap's is) must not hide that a settled image beside it was given a material or dirtied.
TEST_F(UiDrawing, ASettledImageChangedBesideOneDirtiedEveryFrameIsAskedAgain) {
  Load(R"([{"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
    "children": [{"name": "Icon", "transform": {"type": "RectTransform"}, "components": [{"type": "Image"}]}]}])");
  GameObject* g = World::CreateObject("Map", &GameObject::Find("Canvas")->transform());
  g->AddComponent<RectTransform>();
  auto* map = g->AddComponent<HandOver>();
  auto* icon = GameObject::Find("Canvas/Icon")->GetComponent<Image>();
  auto m = std::make_shared<Material>("UI/Minimap");
  const std::pair<const char*, std::function<void()>> changes[] = {{"dirty", [&] { icon->SetMaterialDirty(); }},
                                                                   {"material", [&] { icon->SetMaterial(m); }},
                                                                   {"all dirty", [&] { icon->SetAllDirty(); }}};
  // Runs on over all calls of step, so the map's count must grow by exactly one per frame
  // throughout the test.
  int asked = 0;
  auto step = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      map->SetMaterialDirty();
      world.Step();
      EXPECT_EQ(map->handed, ++asked) << "the dirtied picture is asked each frame";
    }
  };
  step(3);
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    // Each round has to start from a settled icon, or the check after the change would prove
    // nothing. The three frames above settle it for the first round, and the steps at the end of
    // each round do so for the next.
    ASSERT_TRUE(icon->undrawnSettled());
    change();
    EXPECT_FALSE(icon->undrawnSettled());
    step(1);
    EXPECT_TRUE(icon->undrawnSettled()) << "the image was asked for its material";
    step(2);
  }
  // The material set in the second round must outlast the last round, which marks things dirty but
  // assigns nothing.
  EXPECT_EQ(icon->materialForRendering(), m);
}

// Does nothing when called; the test recognises it in the command list by its address.
void NoDraw(const ImDrawList*, const ImDrawCmd*) {}

TEST_F(UiDrawing, ImagesWithACustomShaderAskThePlatformToBindIt) {
  // Registered before the scene is loaded, since the scene's material refers to the shader by
  // name.
  UiShader::Register("UI/Zones", "vec4 frag(vec2 uv, vec4 color) { return color; }");
  Load(R"([{"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
    "children": [{"name": "Map", "transform": {"type": "RectTransform"},
      "components": [{"type": "Image", "material": {"shader": "UI/Zones"}}]},
     {"name": "Plain", "transform": {"type": "RectTransform"}, "components": [{"type": "Image"}]}]}])");
  auto count = [] {
    int callbacks = 0, resets = 0;
    ImDrawData* d = ui_detail::LastDrawData();
    for (int l = 0; l < d->CmdListsCount; ++l)
      for (const ImDrawCmd& c : d->CmdLists[l]->CmdBuffer) {
        // A comparison adds 1 when it holds and 0 otherwise. ImDrawCallback_ResetRenderState is a
        // marker value of Dear ImGui that asks the renderer to restore its own state.
        callbacks += c.UserCallback == &NoDraw;
        resets += c.UserCallback == ImDrawCallback_ResetRenderState;
      }
    return std::pair(callbacks, resets);
  };
  world.Step();
  EXPECT_EQ(count(), std::pair(0, 0)) << "headless: nothing to bind";
  ui_detail::SetMaterialCallback(&NoDraw);
  world.Step();
  // The callback is cleared before the check, so a failure cannot leave it set for later tests.
  // The commands of the last frame are already recorded and can still be counted.
  ui_detail::SetMaterialCallback(nullptr);
  // The scene also holds a plain image, which must add neither a bind nor a reset.
  EXPECT_EQ(count(), std::pair(1, 1)) << "one bind before the map and a reset after it";
}

}  // namespace
