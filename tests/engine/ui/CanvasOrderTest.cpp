// The root canvases' draw order is kept between frames: every change that moves a canvas in or
// out of it, or within it, must show at the next ask.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using namespace engine;
using uitest::UiTest;

// Made in this order: Hud, Inner (under Hud, so no root), Back, World, Tag (under a plain Holder).
const char* const kCanvases = R"([
  {"name": "Hud", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas", "sortingOrder": 5}],
   "children": [{"name": "Inner", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}]}]},
  {"name": "Back", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas", "sortingOrder": 1}]},
  {"name": "World", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas", "renderMode": 2}]},
  {"name": "Holder",
   "children": [{"name": "Tag", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas", "renderMode": 1}]}]}])";

// Loads the same small scene for each case and compares the draw order as one string of object
// names.
class CanvasOrder : public UiTest {
 protected:
  // The result is dereferenced at once, so the path must name a live object that has a Canvas.
  static Canvas& C(const char* path) { return *Obj(path)->GetComponent<Canvas>(); }
  // Asks for the order anew at each call. No roots give an empty string.
  static std::string Roots() {
    std::string s;
    for (Canvas* c : Canvas::RootsInDrawOrder()) s += (s.empty() ? "" : " ") + c->gameObject().name;
    return s;
  }
};

TEST_F(CanvasOrder, EveryChangeOfARootOrItsPlaceShowsAtTheNextAsk) {
  struct Case {
    const char* change;
    std::function<void()> apply;
    const char* roots;
  };
  // The starting order puts World first (render mode 2), then Tag (mode 1), then the two of the
  // default mode by sorting order, Back with 1 before Hud with 5. Giving Back a 7 moves it behind
  // Hud. A canvas under another is no root, so Inner appears only once Hud's canvas is gone or
  // disabled, or Inner is moved out; its sorting order of 0 then puts it before Back.
  const std::vector<Case> cases = {
      {"nothing", [] {}, "World Tag Back Hud"},
      {"a sorting order", [] { C("Back").sortingOrder = 7; }, "World Tag Hud Back"},
      {"a render mode", [] { C("Hud").renderMode = RenderMode::WorldSpace; }, "World Hud Tag Back"},
      {"a canvas disabled", [] { C("Back").SetEnabled(false); }, "World Tag Hud"},
      {"an object deactivated", [] { Obj("Holder")->SetActive(false); }, "World Back Hud"},
      {"a canvas above disabled", [] { C("Hud").SetEnabled(false); }, "World Tag Inner Back"},
      {"a canvas moved out from under another", [] { Obj("Hud/Inner")->transform().SetParent(nullptr); },
       "World Tag Inner Back Hud"},
      {"a canvas moved under another", [] { Obj("Back")->transform().SetParent(&Obj("Hud")->transform()); },
       "World Tag Hud"},
      {"a canvas added above a root", [] { Obj("Holder")->AddComponent<Canvas>(); }, "World Holder Back Hud"},
      {"a canvas being destroyed", [] { Object::Destroy(&C("Back")); }, "World Tag Hud"},
      {"a canvas above being destroyed", [] { Object::Destroy(&C("Hud")); }, "World Tag Inner Back"},
      {"a canvas above destroyed now", [] { Object::DestroyImmediate(&C("Hud")); }, "World Tag Inner Back"},
      {"a canvas made", [] { World::CreateObject("New")->AddComponent<Canvas>()->sortingOrder = 3; },
       "World Tag Back New Hud"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Load(kCanvases);
    ASSERT_TRUE(errors.empty()) << errors[0];
    // Also fills the kept order before the change. Without an earlier ask, an outdated order could
    // not show up.
    ASSERT_EQ(Roots(), "World Tag Back Hud");
    c.apply();
    // Asked before any frame has run, so a canvas waiting to be destroyed must already be missing.
    EXPECT_EQ(Roots(), c.roots);
    world.Step();
    // The frame carries out pending destruction, which must not alter the order again.
    EXPECT_EQ(Roots(), c.roots) << "after a frame";
    // Inner and New are named because a case may have left them outside the other objects. Find
    // gives null for a name that is not there, so a case without New passes through.
    for (const char* name : {"Hud", "Back", "World", "Holder", "Inner", "New"})
      if (GameObject* g = GameObject::Find(name)) Object::DestroyImmediate(g);
    // Checks that destroyed canvases leave the order, so the next case starts with its own scene
    // only.
    ASSERT_EQ(Roots(), "");
  }
}

}  // namespace
