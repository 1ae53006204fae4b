// What the UI frame remembers between frames (which objects hold groups, fitters, graphics) must
// follow every change that could alter a layout: each row changes one thing after the layout has
// settled, and the next frame must lay out as a fresh one would.
#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using namespace engine;
using uitest::UiTest;

class LayoutCache : public UiTest {
 protected:
  void LoadScene() {
    Load(R"([{"name": "Canvas", "transform": {"type": "RectTransform"},
      "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}],
      "children": [
        {"name": "Column", "transform": {"type": "RectTransform", "sizeDelta": [200, 200]}, "children": [
          {"name": "A", "transform": {"type": "RectTransform"}, "components": [{"type": "LayoutElement", "preferredHeight": 30}]},
          {"name": "B", "transform": {"type": "RectTransform"}, "components": [{"type": "LayoutElement", "preferredHeight": 50}]}]},
        {"name": "Label", "transform": {"type": "RectTransform", "sizeDelta": [10, 20]},
          "components": [{"type": "Text", "text": "ab"}]},
        {"name": "Corner", "transform": {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
          "pivot": [1, 0], "sizeDelta": [100, 50]}},
        {"name": "Box", "transform": {"type": "RectTransform"}, "children": [
          {"name": "Inner", "transform": {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
            "pivot": [1, 1], "sizeDelta": [10, 10]}}]},
        {"name": "Spare", "transform": {"type": "RectTransform", "sizeDelta": [40, 40]}}
      ]}])");
    ASSERT_TRUE(errors.empty()) << errors[0];
  }
  static GameObject& G(const char* path) { return *Obj(path); }
  static VerticalLayoutGroup* AddColumnGroup() {
    auto* g = G("Canvas/Column").AddComponent<VerticalLayoutGroup>();
    g->childControlWidth = g->childControlHeight = true;
    g->childForceExpandHeight = false;
    return g;
  }
  static ContentSizeFitter* AddLabelFitter() {
    auto* f = G("Canvas/Label").AddComponent<ContentSizeFitter>();
    f->horizontalFit = FitMode::PreferredSize;
    return f;
  }
  static Text& LabelText() { return *G("Canvas/Label").GetComponent<Text>(); }
  // Read without syncing: what the last UI frame left.
  static Vector2 Local(const char* path) {
    Vector3 p = Rt(path).localPosition();
    return Vector2(p.x, p.y);
  }
  static Vector2 Size(const char* path) { return Rt(path).sizeDelta(); }
  // The column's children stacked from its top: A 30 high, B 50 below it, both 200 wide.
  static void ExpectStacked() {
    const float top = Rt("Canvas/Column").rect().yMax();
    EXPECT_EQ(Size("Canvas/Column/A"), Vector2(200, 30));
    EXPECT_EQ(Local("Canvas/Column/A").y, top - 15);
    EXPECT_EQ(Local("Canvas/Column/B").y, top - 30 - 25);
  }
};

struct Row {
  const char* change;
  std::function<void()> setup;  // before the layout settles
  std::function<void()> act;    // after it settled; one frame follows
  std::function<void()> check;
};

TEST_F(LayoutCache, EveryChangeThatCouldMoveARectangleIsLaidOutOnTheNextFrame) {
  const Row rows[] = {
      {"a layout group added", [] {}, [] { AddColumnGroup(); }, [] { ExpectStacked(); }},
      {"a layout group destroyed", [] { AddColumnGroup(); },
       [] {
         Object::DestroyImmediate(G("Canvas/Column").GetComponent<VerticalLayoutGroup>());
         Rt("Canvas/Column/A").SetSizeDelta(Vector2(77, 77));
       },
       [] { EXPECT_EQ(Size("Canvas/Column/A"), Vector2(77, 77)); }},
      {"a layout group disabled", [] { AddColumnGroup(); },
       [] {
         G("Canvas/Column").GetComponent<VerticalLayoutGroup>()->SetEnabled(false);
         Rt("Canvas/Column/A").SetSizeDelta(Vector2(77, 77));
       },
       [] { EXPECT_EQ(Size("Canvas/Column/A"), Vector2(77, 77)); }},
      {"a layout group enabled again", [] { AddColumnGroup()->SetEnabled(false); },
       [] { G("Canvas/Column").GetComponent<VerticalLayoutGroup>()->SetEnabled(true); }, [] { ExpectStacked(); }},
      {"a group's field changed", [] { AddColumnGroup(); },
       [] { G("Canvas/Column").GetComponent<VerticalLayoutGroup>()->spacing = 4; },
       [] { EXPECT_EQ(Local("Canvas/Column/B").y, Rt("Canvas/Column").rect().yMax() - 34 - 25); }},
      {"a child deactivated", [] { AddColumnGroup(); }, [] { G("Canvas/Column/A").SetActive(false); },
       [] { EXPECT_EQ(Local("Canvas/Column/B").y, Rt("Canvas/Column").rect().yMax() - 25); }},
      {"a child reparented into the group", [] { AddColumnGroup(); },
       [] { Rt("Canvas/Spare").SetParent(&Rt("Canvas/Column"), false); },
       [] { EXPECT_EQ(Size("Canvas/Column/Spare"), Vector2(200, 0)); }},
      {"a child's layout element changed", [] { AddColumnGroup(); },
       [] { G("Canvas/Column/A").GetComponent<LayoutElement>()->preferredHeight = 60; },
       [] { EXPECT_EQ(Size("Canvas/Column/A"), Vector2(200, 60)); }},
      {"a fitter added", [] {}, [] { AddLabelFitter(); },
       [] { EXPECT_EQ(Size("Canvas/Label").x, LabelText().preferredWidth()); }},
      {"a text changed under a fitter", [] { AddLabelFitter(); },
       [] { LabelText().text = "a much longer label than before"; },
       [] {
         EXPECT_EQ(Size("Canvas/Label").x, LabelText().preferredWidth());
         EXPECT_GT(Size("Canvas/Label").x, 100);
       }},
      {"a text's size changed under a fitter", [] { AddLabelFitter(); }, [] { LabelText().fontSize = 40; },
       [] { EXPECT_EQ(Size("Canvas/Label").x, LabelText().preferredWidth()); }},
      {"a fitter's mode changed", [] { AddLabelFitter()->horizontalFit = FitMode::Unconstrained; },
       [] { G("Canvas/Label").GetComponent<ContentSizeFitter>()->horizontalFit = FitMode::PreferredSize; },
       [] { EXPECT_EQ(Size("Canvas/Label").x, LabelText().preferredWidth()); }},
      {"the screen resized", [] {}, [] { Screen::SetSize(640, 360); },
       [] { EXPECT_EQ(Local("Canvas/Corner"), Vector2(320, -180)); }},
      {"the canvas scale changed", [] {},
       [] { G("Canvas").GetComponent<CanvasScaler>()->scaleFactor = 2; },
       [] { EXPECT_EQ(Local("Canvas/Corner"), Vector2(320, -180)); }},
      {"a parent's size changed", [] {}, [] { Rt("Canvas/Box").SetSizeDelta(Vector2(200, 100)); },
       [] { EXPECT_EQ(Local("Canvas/Box/Inner"), Vector2(100, 50)); }},
      {"a parent's pivot changed", [] {}, [] { Rt("Canvas/Box").SetPivot(Vector2(0, 0)); },
       [] { EXPECT_EQ(Local("Canvas/Box/Inner"), Vector2(100, 100)); }},
      {"a parent's anchors changed", [] {}, [] { Rt("Canvas/Box").SetAnchors(Vector2(0, 0), Vector2(1, 1)); },
       [] { EXPECT_EQ(Local("Canvas/Box/Inner"), Vector2(690, 410)); }},
      {"an anchored position changed", [] {}, [] { Rt("Canvas/Box/Inner").SetAnchoredPosition(Vector2(-5, -6)); },
       [] { EXPECT_EQ(Local("Canvas/Box/Inner"), Vector2(45, 44)); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.change);
    LoadScene();
    row.setup();
    world.Step();
    world.Step();
    row.act();
    world.Step();
    row.check();
    for (GameObject* root : {GameObject::Find("Canvas")})
      if (root) Object::DestroyImmediate(root);
    Screen::Reset();
    world.Step();
  }
}

TEST_F(LayoutCache, AGroupAddedOrDestroyedAboveAControlChangesWhetherItTakesInput) {
  Load(R"([{"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
    "children": [{"name": "Panel", "transform": {"type": "RectTransform"}, "children": [
      {"name": "Button", "transform": {"type": "RectTransform"}, "components": [{"type": "Image"}, {"type": "Button"}]}]}]}])");
  ASSERT_TRUE(errors.empty()) << errors[0];
  world.Step();
  auto* button = G("Canvas/Panel/Button").GetComponent<Button>();
  EXPECT_EQ(button->currentState(), SelectionState::Normal);
  auto* group = G("Canvas/Panel").AddComponent<CanvasGroup>();
  group->interactable = false;
  EXPECT_EQ(button->currentState(), SelectionState::Disabled);
  group->SetEnabled(false);
  EXPECT_EQ(button->currentState(), SelectionState::Normal);
  group->SetEnabled(true);
  Object::DestroyImmediate(group);
  EXPECT_EQ(button->currentState(), SelectionState::Normal);
  G("Canvas").AddComponent<CanvasGroup>()->interactable = false;
  EXPECT_EQ(button->currentState(), SelectionState::Disabled);
}

}  // namespace
