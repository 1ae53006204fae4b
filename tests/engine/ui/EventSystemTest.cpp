// Pointer events: hit tests, clicks bound by name in scene data, groups, filters, the drag
// threshold, drops, and the path from Input's touches.
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/render/Camera.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using namespace engine;

// Lets pointers through everywhere (a "never hit me" filter, as graphic filters do).
class PassThrough : public Behaviour, public ICanvasRaycastFilter {
 public:
  // False means the point does not count as a hit. The cases below show that this holds for a
  // graphic on the same object and for graphics under it in the tree.
  bool IsRaycastLocationValid(const Vector2&, const Camera*) override { return false; }
};
MF_COMPONENT(PassThrough);
using uitest::Take;
using uitest::UiTest;
using Lines = std::vector<std::string>;

// A canvas with a button (bound to Target.OnClicked) and a panel that can cover it.
const char* kMenu = R"([
  {"name": "Target", "components": [{"type": "UiProbe", "label": "target"}]},
  {"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
   "children": [
     {"name": "Group", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      "components": [{"type": "CanvasGroup"}],
      "children": [
        {"name": "Button", "transform": {"type": "RectTransform", "sizeDelta": [200, 80], "anchoredPosition": [0, 0]},
         "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "Target", "method": "OnClicked"}]}],
         "children": [{"name": "Label", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
           "sizeDelta": [0, 0]}, "components": [{"type": "Text", "text": "OK"}]}]}]},
     {"name": "Cover", "active": false, "transform": {"type": "RectTransform", "sizeDelta": [400, 400]},
      "components": [{"type": "Image", "color": [0, 0, 0, 0.5]}]}
   ]}
])";

class Pointers : public UiTest {
 protected:
  // The scene is loaded afresh for each test, and one frame runs before any pointer is sent. Take
  // then drops whatever loading and that frame have logged.
  void SetUp() override {
    Load(kMenu);
    ASSERT_TRUE(errors.empty()) << errors[0];
    world.Step();
    Take();
  }
};

// The label stretches over the whole button, so the centre is covered by both. The click must
// still reach the Button on the parent, and a point over the label counts as being over the UI.
TEST_F(Pointers, ClickOnAButtonCallsTheBoundOperation) {
  EventSystem::Click(Center("Canvas/Group/Button"));
  EXPECT_EQ(Take(), Lines{"target:OnClicked"});
  EventSystem::Click(Vector2(10, 10));  // outside every graphic
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(EventSystem::IsOverUi(Center("Canvas/Group/Button/Label")));
  EXPECT_FALSE(EventSystem::IsOverUi(Vector2(10, 10)));
}

// The button is 200 wide, so 500 px to the right of its centre is well outside. The first finger
// presses on it and lets go outside, the second does the reverse, and neither may count as a
// click.
TEST_F(Pointers, DownAndUpMustLandOnTheSameButton) {
  Vector2 c = Center("Canvas/Group/Button");
  EventSystem::PointerDown(0, c);
  EventSystem::PointerMove(0, c + Vector2(500, 0));
  EventSystem::PointerUp(0, c + Vector2(500, 0));
  EXPECT_TRUE(Take().empty());
  EventSystem::PointerDown(3, c + Vector2(500, 0));
  EventSystem::PointerUp(3, c);
  EXPECT_TRUE(Take().empty());
}

// Each case changes one thing in a fresh copy of the menu and then clicks the same point. Turning
// off blocksRaycasts on the group takes the button itself out of the hit test, so that click is
// lost. With the button's image disabled, the label still takes the hit and passes the click up to
// the button.
TEST_F(Pointers, WhatBlocksAndWhatLetsThrough) {
  // Just the coordinates are kept, so they stay usable after the objects are destroyed and loaded
  // again for each case.
  Vector2 c = Center("Canvas/Group/Button");
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool clicks;
  } cases[] = {
      {"cover on top", [] { Obj("Canvas/Cover")->SetActive(true); }, false},
      {"cover not a target",
       [] {
         // The cover is inactive in the data and comes after the group among the canvas's
         // children, so once activated it lies on top of the button. It stays visible here but
         // gives up its place in the hit test.
         GameObject* cover = Obj("Canvas/Cover");
         cover->SetActive(true);
         cover->GetComponent<Image>()->raycastTarget = false;
       },
       true},
      {"group lets rays through", [] { Obj("Canvas/Group")->GetComponent<CanvasGroup>()->blocksRaycasts = false; },
       false},
      {"group not interactable", [] { Obj("Canvas/Group")->GetComponent<CanvasGroup>()->interactable = false; }, false},
      {"button not interactable", [] { Obj("Canvas/Group/Button")->GetComponent<Button>()->interactable = false; },
       false},
      {"button disabled", [] { Obj("Canvas/Group/Button")->GetComponent<Button>()->SetEnabled(false); }, false},
      {"image disabled, label still hit", [] { Obj("Canvas/Group/Button")->GetComponent<Image>()->SetEnabled(false); },
       true},
      {"inactive", [] { Obj("Canvas/Group/Button")->SetActive(false); }, false},
      {"filter on the cover says no",
       [] {
         // The cover is active and still a raycast target; the filter alone must let the click
         // through to the button.
         GameObject* cover = Obj("Canvas/Cover");
         cover->SetActive(true);
         cover->AddComponent<PassThrough>();
       },
       true},
      {"filter on the button's parent says no", [] { Obj("Canvas/Group")->AddComponent<PassThrough>(); }, false},
      {"cover scaled to nothing",
       [] {
         GameObject* cover = Obj("Canvas/Cover");
         cover->SetActive(true);
         // With x and y scaled to 0 the cover has no area left on screen, so it must not block,
         // although it is active and a raycast target.
         cover->transform().SetLocalScale(Vector3(0, 0, 1));
       },
       true},
      {"canvas raycaster off", [] { Obj("Canvas")->AddComponent<GraphicRaycaster>()->SetEnabled(false); }, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The old scene must be gone before Load runs, or lookups by path could find objects that an
    // earlier case has changed. That is why the objects are destroyed immediately.
    for (GameObject* g : World::Roots()) Object::DestroyImmediate(g);
    Load(kMenu);
    world.Step();
    Take();
    k.arrange();
    EventSystem::Click(c);
    EXPECT_EQ(Take().size(), k.clicks ? 1u : 0u);
  }
}

TEST_F(Pointers, CodeListenersRunAfterTheBoundCalls) {
  auto* button = GameObject::Find("Canvas/Group/Button")->GetComponent<Button>();
  int calls = 0;
  // The listener writes to the same log as the probe, so one comparison shows both that it ran and
  // that it ran after the bound call.
  int id = button->onClick.AddListener([&] {
    ++calls;
    uitest::Log().push_back("listener");
  });
  EventSystem::Click(Center("Canvas/Group/Button"));
  EXPECT_EQ(Take(), (Lines{"target:OnClicked", "listener"}));
  button->onClick.RemoveListener(id);
  // Press raises onClick without a pointer. The bound call still runs, while calls stays at 1
  // because the listener was removed by its id.
  button->Press();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Take(), Lines{"target:OnClicked"});
}

// The two entries fail for different reasons: T2 exists but has no operation "Nope", and "Missing"
// names no object. Each gives an error of its own, in the order of the data. The new names keep
// this scene apart from the menu that SetUp has already loaded.
TEST_F(Pointers, UnknownBoundOperationsAreReportedAtLoad) {
  Load(R"([{"name": "T2"}, {"name": "C2", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
    "children": [{"name": "B", "transform": {"type": "RectTransform"},
      "components": [{"type": "Button", "onClick": [{"target": "T2", "method": "Nope"}, {"target": "Missing", "method": "X"}]}]}]}])");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("Nope"), std::string::npos);
}

TEST_F(Pointers, TouchesFromInputReachTheButtonNextFrame) {
  Vector2 c = Center("Canvas/Group/Button");
  // A simulated touch is delivered when the next frame runs, so each phase is followed by a step.
  // Began and Ended go into separate frames, and the finger's id 5 is the pointer id to ask about.
  Input::SimulateTouch(5, TouchPhase::Began, c);
  world.Step();
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject(5));
  Input::SimulateTouch(5, TouchPhase::Ended, c);
  world.Step();
  EXPECT_EQ(Take(), Lines{"target:OnClicked"});
  // The mouse is finger 0.
  Input::SimulateMouseButton(0, true, c);
  world.Step();
  Input::SimulateMouseButton(0, false, c);
  world.Step();
  EXPECT_EQ(Take(), Lines{"target:OnClicked"});
}

TEST_F(Pointers, TheMouseHighlightsPressesAndTintsTheButton) {
  auto* image = GameObject::Find("Canvas/Group/Button")->GetComponent<Image>();
  auto* button = GameObject::Find("Canvas/Group/Button")->GetComponent<Button>();
  Vector2 c = Center("Canvas/Group/Button");
  EXPECT_EQ(image->tint(), button->colors.normalColor);
  Input::SimulateMouseMove(c);
  // Two frames are allowed after each mouse input for the state and the tint to follow it.
  world.Step(2);
  EXPECT_EQ(button->currentState(), SelectionState::Highlighted);
  EXPECT_EQ(image->tint(), button->colors.highlightedColor);
  Input::SimulateMouseButton(0, true, c);
  world.Step(2);
  EXPECT_EQ(image->tint(), button->colors.pressedColor);
  // The release and the move away fall into the same frame. The release was at the button's
  // centre, so the click must still count even though the mouse has left by the time the frame
  // ends.
  Input::SimulateMouseButton(0, false, c);
  Input::SimulateMouseMove(Vector2(5, 5));
  world.Step(2);
  EXPECT_EQ(button->currentState(), SelectionState::Selected) << "a clicked button stays selected";
  EXPECT_EQ(Take(), Lines{"target:OnClicked"});
  // The button's own interactable flag is left alone; the group above it must be enough to give it
  // the disabled tint by the next frame.
  GameObject::Find("Canvas/Group")->GetComponent<CanvasGroup>()->interactable = false;
  world.Step();
  EXPECT_EQ(image->tint(), button->colors.disabledColor);
  EXPECT_TRUE(image->color == Color::white) << "transitions never touch the authored colour";
}

// There is no shared SetUp here, because the test creates its camera before it loads the canvas.
class WorldCanvas : public UiTest {};

TEST_F(WorldCanvas, HitsGoThroughTheCanvasCamera) {
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->tag = "MainCamera";
  camObj->AddComponent<Camera>();
  // At scale 0.01 the 200 by 100 canvas is 2 by 1 in the world. The bar is 100 wide and centred at
  // x 50, so it fills the right half and leaves the left half empty. The canvas is also turned by
  // 20 degrees, so a hit test that ignored its rotation would be off.
  Load(R"([{"name": "Listener", "components": [{"type": "UiProbe", "label": "listener"}]},
    {"name": "Tag", "position": [1, 0.5, 10], "rotation": [0, 20, 0], "scale": 0.01,
    "transform": {"type": "RectTransform", "sizeDelta": [200, 100]}, "components": [{"type": "Canvas", "renderMode": 2}],
    "children": [{"name": "Bar", "transform": {"type": "RectTransform", "sizeDelta": [100, 50], "anchoredPosition": [50, 0]},
      "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "Listener", "method": "OnClicked"}]}]}]}])");
  ASSERT_TRUE(errors.empty()) << errors[0];
  world.Step();
  Take();
  Camera* cam = Camera::main();
  Vector3 c = cam->WorldToScreenPoint(GameObject::Find("Tag/Bar")->transform().position());
  EventSystem::Click(Vector2(c.x, c.y));
  EXPECT_EQ(Take(), Lines{"listener:OnClicked"});
  // The canvas runs from -100 to 100 in its own units and the bar from 0 to 100, so x -80 is on
  // the canvas but beside the bar.
  Vector3 beside = cam->WorldToScreenPoint(GameObject::Find("Tag")->transform().TransformPoint(Vector3(-80, 0, 0)));
  EventSystem::Click(Vector2(beside.x, beside.y));
  EXPECT_TRUE(Take().empty()) << "the canvas's left half has no graphic";
  camObj->transform().SetEulerAngles(Vector3(0, 180, 0));  // looking away: nothing behind the camera is hit
  // The same screen point that hit the bar before is clicked again; just the camera has turned.
  EventSystem::Click(Vector2(c.x, c.y));
  EXPECT_TRUE(Take().empty());
}

// A draggable area (the probe takes every pointer event) under a panel.
const char* kDrag = R"([{"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
  "children": [
    {"name": "Pad", "transform": {"type": "RectTransform", "sizeDelta": [600, 600]},
     "components": [{"type": "Image"}, {"type": "UiProbe", "label": "pad"}]},
    {"name": "Bin", "transform": {"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [500, 0]},
     "components": [{"type": "Image"}, {"type": "UiProbe", "label": "bin"}]},
    {"name": "Stick", "transform": {"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [-500, 0]},
     "components": [{"type": "Image"}, {"type": "DragProbe"}],
     "children": [{"name": "Knob", "transform": {"type": "RectTransform", "sizeDelta": [50, 50]},
       "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "Canvas/Pad", "method": "OnClicked"}]}]}]}
  ]}])";

class Drags : public UiTest {
 protected:
  void SetUp() override {
    Load(kDrag);
    ASSERT_TRUE(errors.empty()) << errors[0];
    world.Step();
    Take();
  }
};

// 6 and 7 px give the square root of 85, about 9.2, which is under the threshold of 10. The move
// is then not reported at all, and the release makes an ordinary click.
TEST_F(Drags, BelowTheThresholdItIsAClick) {
  Vector2 c = Center("Canvas/Pad");
  EventSystem::PointerDown(0, c);
  EventSystem::PointerMove(0, c + Vector2(6, 7));  // 9.2 px from the press
  EventSystem::PointerUp(0, c + Vector2(6, 7));
  EXPECT_EQ(Take(), (Lines{"pad:down", "pad:up", "pad:click"}));
}

// 6 and 8 px give exactly 10, and reaching the threshold is enough. That move brings both the
// begin and a first drag, the next move a second drag. The drop goes to the pad too, as the
// pointer is still over it at the release.
TEST_F(Drags, AtTheThresholdTheDragBegins) {
  Vector2 c = Center("Canvas/Pad");
  EventSystem::PointerDown(0, c);
  EventSystem::PointerMove(0, c + Vector2(6, 8));  // exactly 10 px
  EventSystem::PointerMove(0, c + Vector2(20, 8));
  EventSystem::PointerUp(0, c + Vector2(20, 8));
  // The pressed object takes the drag itself, so its click still counts.
  EXPECT_EQ(Take(),
            (Lines{"pad:down", "pad:begin", "pad:drag", "pad:drag", "pad:up", "pad:click", "pad:drop", "pad:end"}));
}

TEST_F(Drags, TheThresholdComesFromTheEventSystemObject) {
  // 25 px would start a drag at the default threshold of 10 but must not at 30, while exactly 30
  // must. Taking the log between the moves shows which of them began the drag.
  GameObject::Create("EventSystem")->AddComponent<EventSystem>()->pixelDragThreshold = 30;
  Vector2 c = Center("Canvas/Pad");
  EventSystem::PointerDown(0, c);
  EventSystem::PointerMove(0, c + Vector2(25, 0));
  EXPECT_EQ(Take(), Lines{"pad:down"});
  EventSystem::PointerMove(0, c + Vector2(30, 0));
  EXPECT_EQ(Take(), (Lines{"pad:begin", "pad:drag"}));
  // A cancelled pointer still gets its up and its end, so the drag is closed, but there is neither
  // a click nor a drop.
  EventSystem::PointerCancel(0);
  EXPECT_EQ(Take(), (Lines{"pad:up", "pad:end"}));
}

// One move of 500 px crosses the threshold and arrives over the bin. The up goes to the pad that
// was pressed and the drop to the bin below the pointer. The pad gets no click, because the
// release was not over it, and its end comes last.
TEST_F(Drags, ADropLandsOnWhatIsUnderThePointer) {
  Vector2 from = Center("Canvas/Pad"), to = Center("Canvas/Bin");
  EventSystem::PointerDown(0, from);
  EventSystem::PointerMove(0, to);
  EventSystem::PointerUp(0, to);
  EXPECT_EQ(Take(), (Lines{"pad:down", "pad:begin", "pad:drag", "pad:up", "bin:drop", "pad:end"}));
}

// The knob has the button but its parent takes the drag. The pointer returns to the knob before
// the release, so without the cancellation this would count as a click. The release is 40 px away
// from the last move, which explains the second drag before the end.
TEST_F(Drags, ADragTakenByAParentCancelsTheButtonsClick) {
  Vector2 c = Center("Canvas/Stick/Knob");
  EventSystem::PointerDown(0, c);
  EventSystem::PointerMove(0, c + Vector2(40, 0));
  EventSystem::PointerUp(0, c);
  EXPECT_EQ(Take(), (Lines{"drag:begin", "drag:drag", "drag:drag", "drag:end"}));
  EventSystem::Click(c);
  EXPECT_EQ(Take(), Lines{"pad:OnClicked"}) << "without a drag it is a click";
}

}  // namespace
