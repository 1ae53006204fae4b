// The controls: input field limits and end of edit, toggles in a group, slider, drop-down,
// scroll view positions.
#include "engine/input/Input.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using namespace engine;
using uitest::Take;
using uitest::UiTest;
using Lines = std::vector<std::string>;

// Objects are named by their full path from the root, both in references inside the data
// ("Canvas/Name/Text") and in the tests, so renaming one means changing both. The probe's label
// "t" is the prefix its calls carry in the log, as in "t:OnClicked".
const char* kForm = R"([
  {"name": "Target", "components": [{"type": "UiProbe", "label": "t"}]},
  {"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
   "children": [
     {"name": "Name", "transform": {"type": "RectTransform", "sizeDelta": [300, 40], "anchoredPosition": [0, 200]},
      "components": [{"type": "Image"}, {"type": "InputField", "characterLimit": 3, "textComponent": "Canvas/Name/Text",
        "placeholder": "Canvas/Name/Hint", "onEndEdit": [{"target": "Target", "method": "OnClicked"}]}],
      "children": [
        {"name": "Text", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]},
        {"name": "Hint", "transform": {"type": "RectTransform"}, "components": [{"type": "Text", "text": "Name..."}]}]},
     {"name": "Group", "transform": {"type": "RectTransform"}, "components": [{"type": "ToggleGroup"}]},
     {"name": "A", "transform": {"type": "RectTransform", "sizeDelta": [40, 40], "anchoredPosition": [-300, 0]},
      "components": [{"type": "Image"}, {"type": "Toggle", "isOn": true, "group": "Canvas/Group"}]},
     {"name": "B", "transform": {"type": "RectTransform", "sizeDelta": [40, 40], "anchoredPosition": [-200, 0]},
      "components": [{"type": "Image"}, {"type": "Toggle", "isOn": false, "group": "Canvas/Group"}]},
     {"name": "Volume", "transform": {"type": "RectTransform", "sizeDelta": [200, 20], "anchoredPosition": [200, 0]},
      "components": [{"type": "Image"}, {"type": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": true,
        "fillRect": "Canvas/Volume/Fill"}],
      "children": [{"name": "Fill", "transform": {"type": "RectTransform", "sizeDelta": [0, 0]}, "components": [{"type": "Image"}]}]},
     {"name": "Choice", "transform": {"type": "RectTransform", "sizeDelta": [200, 40], "anchoredPosition": [0, -200]},
      "components": [{"type": "Image"}, {"type": "Dropdown", "options": ["Low", "Mid", {"text": "High"}],
        "captionText": "Canvas/Choice/Caption", "onValueChanged": [{"target": "Target", "method": "Choose"}]}],
      "children": [{"name": "Caption", "transform": {"type": "RectTransform"}, "components": [{"type": "Text", "raycastTarget": false}]}]}
   ]}
])";

class Controls : public UiTest {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests can rely on a scene that
  // loaded without errors. The last Take empties the call log, which leaves each test just the
  // calls it causes itself.
  void SetUp() override {
    Load(kForm);
    ASSERT_TRUE(errors.empty()) << errors[0];
    world.Step();
    Take();
  }
  template <class T>
  static T* Get(const char* path) {
    // The path must name an existing object, because the result of Find is used without a check.
    return GameObject::Find(path)->GetComponent<T>();
  }
};

TEST_F(Controls, InputFieldCountsCharactersAndEndsTheEdit) {
  auto* field = Get<InputField>("Canvas/Name");
  auto* shown = Get<Text>("Canvas/Name/Text");
  auto* hint = Get<Text>("Canvas/Name/Hint");
  EXPECT_TRUE(hint->enabled());
  EventSystem::SubmitText("x");
  EXPECT_EQ(field->text(), "") << "typing needs focus";
  EventSystem::Click(Center("Canvas/Name"));
  EXPECT_TRUE(field->isFocused());
  // Four characters of three UTF-8 bytes each are sent; the limit of 3 keeps the first three,
  // which are 9 bytes. A limit in bytes would have kept a single character.
  EventSystem::SubmitText("你好世界");
  EXPECT_EQ(field->text(), "你好世") << "the limit counts characters, never bytes";
  EXPECT_EQ(shown->text, "你好世");
  EXPECT_FALSE(hint->enabled());
  // The key goes through Input, so a frame must pass before the field sees it, while the effect of
  // SubmitText above is checked at once. One press removes a whole character with all three of its
  // bytes.
  Input::SimulateKeyDown(KeyCode::Backspace);
  world.Step();
  Input::SimulateKeyUp(KeyCode::Backspace);
  EXPECT_EQ(field->text(), "你好");
  // Typing and deleting must not raise onEndEdit; its first call comes with Return.
  EXPECT_TRUE(Take().empty());
  Input::SimulateKeyDown(KeyCode::Return);
  world.Step();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(Take(), Lines{"t:OnClicked"});
  // Clicking elsewhere also ends an edit.
  EventSystem::Click(Center("Canvas/Name"));
  EventSystem::Click(Vector2(5, 5));
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(Take(), Lines{"t:OnClicked"});
}

TEST_F(Controls, TogglesInAGroupKeepOneOn) {
  auto* a = Get<Toggle>("Canvas/A");
  auto* b = Get<Toggle>("Canvas/B");
  std::vector<bool> changes;
  // Records the changes B reports, so a refused click shows up as an absent entry: after two
  // clicks the list holds one true.
  b->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  EventSystem::Click(Center("Canvas/B"));
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(b->isOn());
  EventSystem::Click(Center("Canvas/B"));
  EXPECT_TRUE(b->isOn()) << "the last one on stays on";
  EXPECT_EQ(changes, std::vector<bool>{true});
  // With this set, the same click that was refused above turns the last toggle off and leaves the
  // group with none on.
  GameObject::Find("Canvas/Group")->GetComponent<ToggleGroup>()->allowSwitchOff = true;
  EventSystem::Click(Center("Canvas/B"));
  EXPECT_FALSE(b->isOn());
}

TEST_F(Controls, SliderFollowsThePointerAndMovesItsFill) {
  auto* s = Get<Slider>("Canvas/Volume");
  Rect r = ScreenRect("Canvas/Volume");
  // 0.74 of the range 0 to 10 is 7.4, which rounds to 7. The value is checked before any move, so
  // the press itself must set it.
  EventSystem::PointerDown(0, Vector2(r.x + r.width * 0.74f, r.center().y));
  EXPECT_EQ(s->value(), 7.0f) << "whole numbers round";
  // The pointer goes 50 px past the right edge. The slider must keep following the finger that
  // pressed it, and the value stops at maxValue.
  EventSystem::PointerMove(0, Vector2(r.xMax() + 50, r.center().y));
  EventSystem::PointerUp(0, Vector2(r.xMax() + 50, r.center().y));
  EXPECT_EQ(s->value(), 10.0f);
  s->SetValue(2.6f);
  EXPECT_EQ(s->value(), 3.0f);
  // A value of 3 out of 10 fills 0.3 of the 200 px bar, which is 60. No frame runs after SetValue,
  // so the new width must be readable at once.
  EXPECT_NEAR(ScreenRect("Canvas/Volume/Fill").width, 60, 1e-3f);
  s->SetValue(-5);
  EXPECT_EQ(s->value(), 0.0f);
}

TEST_F(Controls, DropdownOpensAListAndAnItemChooses) {
  auto* d = Get<Dropdown>("Canvas/Choice");
  EXPECT_EQ(Get<Text>("Canvas/Choice/Caption")->text, "Low");
  EventSystem::Click(Center("Canvas/Choice"));
  ASSERT_TRUE(d->isExpanded());
  // The open list is a child of the canvas, not of the dropdown, and its items are numbered from
  // 0, so "Item 2" is "High". It must exist right after the click, and the ASSERT guards the
  // lookup in the next line.
  ASSERT_NE(GameObject::Find("Canvas/Dropdown List/Item 2"), nullptr);
  EventSystem::Click(Center("Canvas/Dropdown List/Item 2"));
  EXPECT_EQ(d->value(), 2);
  EXPECT_FALSE(d->isExpanded());
  EXPECT_EQ(Get<Text>("Canvas/Choice/Caption")->text, "High");
  EXPECT_EQ(Take(), Lines{"t:Choose 2"});
  // isExpanded is false as soon as the item is clicked, but the list object is looked for after a
  // frame has passed.
  world.Step();
  EXPECT_EQ(GameObject::Find("Canvas/Dropdown List"), nullptr);
  // A click beside the open list closes it without choosing.
  EventSystem::Click(Center("Canvas/Choice"));
  EventSystem::Click(Vector2(5, 700));
  EXPECT_FALSE(d->isExpanded());
  EXPECT_EQ(d->value(), 2);
  d->SetValue(9);
  EXPECT_EQ(d->value(), 2) << "clamped to the options";
}

// The view shows 200 of the content's 1000 units, so 800 are hidden. The content hangs from the
// view's top edge by its own top edge: y 0 shows its start and y 800 its end. The row begins 900
// below the content's top, far outside the view.
const char* kScroll = R"([{"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
  "children": [{"name": "View", "transform": {"type": "RectTransform", "sizeDelta": [200, 200]},
    "components": [{"type": "Image"}, {"type": "RectMask2D"}, {"type": "ScrollRect", "content": "Canvas/View/Content", "horizontal": false}],
    "children": [{"name": "Content", "transform": {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
      "pivot": [0.5, 1], "sizeDelta": [0, 1000]},
      "children": [{"name": "Row", "transform": {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
        "pivot": [0.5, 1], "sizeDelta": [0, 50], "anchoredPosition": [0, -900]}, "components": [{"type": "Image"}]}]}]}]}])";

class Scrolling : public UiTest {
 protected:
  void SetUp() override {
    Load(kScroll);
    ASSERT_TRUE(errors.empty()) << errors[0];
    world.Step();
    sr = GameObject::Find("Canvas/View")->GetComponent<ScrollRect>();
  }
  ScrollRect* sr = nullptr;
};

TEST_F(Scrolling, NormalisedPositionRunsOverTheHiddenPart) {
  EXPECT_NEAR(sr->verticalNormalizedPosition(), 1.0f, 1e-4f) << "content at its top";
  // The position counts down from 1 at the top to 0 at the bottom, so 0.5 moves the content up by
  // half of the hidden 800, to y 400.
  sr->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(sr->verticalNormalizedPosition(), 0.5f, 1e-4f);
  EXPECT_NEAR(Rt("Canvas/View/Content").anchoredPosition().y, 400, 1e-3f);
  sr->SetVerticalNormalizedPosition(5);  // out of range is kept until the edge pulls back
  EXPECT_NEAR(sr->verticalNormalizedPosition(), 5.0f, 1e-3f);
  // Two seconds give the content time to come back to its top edge; the wider tolerance allows for
  // a small remainder of that movement.
  world.StepSeconds(2);
  EXPECT_NEAR(sr->verticalNormalizedPosition(), 1.0f, 1e-2f);
  // The masked row far below is neither drawn into the view nor hit.
  EXPECT_FALSE(EventSystem::RaycastAll(Center("Canvas/View/Content/Row")).size() > 0 &&
               EventSystem::RaycastAll(Center("Canvas/View/Content/Row"))[0].gameObject->name == "Row");
}

TEST_F(Scrolling, DraggingMovesTheContentAndInertiaCarriesOn) {
  Vector2 c = Center("Canvas/View");
  EventSystem::PointerDown(0, c);
  // The pointer moves up 20 px in each of five frames. The first move starts the drag and is not
  // counted, so the content travels 100 - 20 = 80. The frame after each move gives the scroll view
  // time over which to measure a velocity.
  for (int i = 1; i <= 5; ++i) {
    EventSystem::PointerMove(0, c + Vector2(0, 20.0f * i));
    world.Step();
  }
  float y = Rt("Canvas/View/Content").anchoredPosition().y;
  EXPECT_NEAR(y, 80, 1e-3f) << "the content follows from where the drag began (the first move, 20 px)";
  // Released where the last move ended, so any travel beyond y in the next ten frames comes from
  // inertia and not from the pointer.
  EventSystem::PointerUp(0, c + Vector2(0, 100));
  EXPECT_GT(sr->velocity().y, 0);
  world.Step(10);
  EXPECT_GT(Rt("Canvas/View/Content").anchoredPosition().y, y);
  EXPECT_LT(sr->verticalNormalizedPosition(), 1.0f);
}

}  // namespace
