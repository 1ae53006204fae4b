// A layout pass after one that changed nothing, with nothing stamped since, is skipped whole and
// hands on the last gathering: what a stamp does not show (a mask's flag, a camera for a
// world-space canvas, the roots' order, a canvas on a plain object) must still end each frame
// as a full layout would.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/detail/UiWalk.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using namespace engine;
using uitest::UiTest;

std::vector<std::string>& Asked() {
  static std::vector<std::string> log;
  return log;
}

// Notes each time a headless frame asks it what a draw would.
class RepeatProbe : public Graphic {
 public:
  void Draw(UiDrawContext&) override {}
  void Undrawn() override { Asked().push_back(gameObject().name); }
};

MF_COMPONENT(RepeatProbe);

// No fitter or layout group: every pass after a quiet one may be skipped.
const char* const kTrees = R"([
  {"name": "Canvas", "transform": {"type": "RectTransform"},
   "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}],
   "children": [
    {"name": "Panel", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5]},
     "components": [{"type": "RepeatProbe"}],
     "children": [{"name": "Left", "transform": {"type": "RectTransform", "anchorMax": [0.5, 1]},
                   "components": [{"type": "RepeatProbe"}]}]},
    {"name": "Masked", "transform": {"type": "RectTransform", "sizeDelta": [50, 50]},
     "components": [{"type": "RepeatProbe"}, {"type": "Mask"}],
     "children": [{"name": "Inside", "transform": {"type": "RectTransform"}, "components": [{"type": "RepeatProbe"}]}]}]},
  {"name": "Overlay", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas", "sortingOrder": 1}],
   "children": [{"name": "Tip", "transform": {"type": "RectTransform", "sizeDelta": [30, 30]},
                 "components": [{"type": "RepeatProbe"}]}]},
  {"name": "Tag", "transform": {"type": "RectTransform", "sizeDelta": [2, 1]},
   "components": [{"type": "Canvas", "renderMode": 2}, {"type": "RepeatProbe"}]},
  {"name": "Eye", "components": [{"type": "Camera"}]}])";

// A root canvas on a plain Transform, which no change on it stamps.
const char* const kPlainRoot = R"([
  {"name": "Plain", "components": [{"type": "Canvas", "sortingOrder": 2}],
   "children": [{"name": "OnPlain", "transform": {"type": "RectTransform"}, "components": [{"type": "RepeatProbe"}]}]}])";

const char* const kRoots[] = {"Canvas", "Overlay", "Tag", "Plain", "Eye"};

std::string Bits(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%a ", static_cast<double>(v));
  return buf;
}

class LayoutRepeat : public UiTest {
 public:
  using UiTest::world;

 protected:
  static void Describe(Transform& t, std::string& s) {
    if (auto* rt = dynamic_cast<RectTransform*>(&t)) {
      const Rect r = rt->rect();
      s += t.gameObject().name + ": " + Bits(t.localPosition().x) + Bits(t.localPosition().y) + Bits(r.x) + Bits(r.y) +
           Bits(r.width) + Bits(r.height) + "\n";
    }
    for (Transform* c : t.children()) Describe(*c, s);
  }
  // Every rectangle as the frame left it, and the probes it asked, in order.
  static std::string State() {
    std::string s;
    for (const char* name : kRoots)
      if (GameObject* g = GameObject::Find(name)) Describe(g->transform(), s);
    s += "asked:";
    for (const std::string& name : Asked()) s += " " + name;
    Asked().clear();
    return s;
  }
  void Build(bool plainRoot) {
    Asked().clear();
    Load(kTrees);
    if (plainRoot) Load(kPlainRoot);
    ASSERT_TRUE(errors.empty()) << errors[0];
    Obj("Eye")->tag = "MainCamera";
  }
  void TearDown() override {
    for (const char* name : kRoots)
      if (GameObject* g = GameObject::Find(name)) Object::DestroyImmediate(g);
    Screen::Reset();
    ui_detail::SetLayoutSkipping(true);
  }
};

TEST_F(LayoutRepeat, ChangesNoStampShowsEndEachFrameAsAFullLayoutWould) {
  struct Row {
    const char* change;
    std::function<void(LayoutRepeat&)> act;  // on settled trees; three frames follow
    bool plainRoot = false;
  };
  const Row rows[] = {
      {"nothing", [](auto&) {}},
      {"a mask's graphic hidden", [](auto&) { Obj("Canvas/Masked")->GetComponent<Mask>()->showMaskGraphic = false; }},
      {"the main camera gone for a world-space canvas", [](auto&) { Obj("Eye")->GetComponent<Camera>()->SetEnabled(false); }},
      {"the main camera back",
       [](LayoutRepeat& t) {
         Obj("Eye")->GetComponent<Camera>()->SetEnabled(false);
         t.world.Step();
         Obj("Eye")->GetComponent<Camera>()->SetEnabled(true);
       }},
      {"the main camera's tag", [](auto&) { Obj("Eye")->tag = "Untagged"; }},
      {"the roots' order", [](auto&) { Obj("Overlay")->GetComponent<Canvas>()->sortingOrder = -1; }},
      {"a canvas on a plain object switched off", [](auto&) { Obj("Plain")->GetComponent<Canvas>()->SetEnabled(false); }, true},
      {"a graphic on a plain root object", [](auto&) { Obj("Plain")->AddComponent<RepeatProbe>(); }, true},
      {"a stamped size", [](auto&) { Rt("Left").SetSizeDelta(Vector2(7, 9)); }},
      {"the screen size", [](auto&) { Screen::SetSize(500, 400); }},
      {"the canvas scale", [](auto&) { GameObject::Find("Canvas")->GetComponent<CanvasScaler>()->scaleFactor = 2; }},
      {"a graphic being destroyed", [](auto&) { Object::Destroy(Obj("Overlay/Tip")->GetComponent<RepeatProbe>()); }},
      {"a mask destroyed now", [](auto&) { Object::DestroyImmediate(Obj("Canvas/Masked")->GetComponent<Mask>()); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.change);
    std::vector<std::string> runs[2];
    for (bool skipping : {false, true}) {
      ui_detail::SetLayoutSkipping(skipping);
      Build(row.plainRoot);
      world.Step(3);
      auto& states = runs[skipping];
      states.push_back(State());
      row.act(*this);
      for (int f = 0; f < 3; ++f) {
        world.Step();
        states.push_back(State());
      }
      TearDown();
    }
    EXPECT_EQ(runs[1], runs[0]);
    if (std::string(row.change) != "nothing") {
      EXPECT_NE(runs[1][1], runs[1][0]);
    }
  }
}

}  // namespace
