// Whether a control takes input as canvas groups come and go above it, frame after frame.
#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using namespace engine;
using uitest::UiTest;

// A button two levels below its canvas, a free panel holding a closed group, and a plain
// (non-UI) object between the canvas and the button's parent.
const char* kScene = R"([
  {"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
   "children": [
     {"name": "Plain", "children": [
       {"name": "Row", "transform": {"type": "RectTransform"},
        "children": [{"name": "Button", "transform": {"type": "RectTransform", "sizeDelta": [200, 80]},
                      "components": [{"type": "Image"}, {"type": "Button"}]}]}]},
     {"name": "Closed", "transform": {"type": "RectTransform"},
      "components": [{"type": "CanvasGroup", "interactable": false}]}]}
])";

class SelectableGroups : public UiTest {
 protected:
  void SetUp() override { Reload(); }
  void Reload() {
    if (GameObject* old = Obj("Canvas")) Object::DestroyImmediate(old);
    Load(kScene);
    ASSERT_TRUE(errors.empty()) << errors[0];
    button = Obj("Canvas/Plain/Row/Button")->GetComponent<Button>();
    image = Obj("Canvas/Plain/Row/Button")->GetComponent<Image>();
    world.Step(2);
  }
  Button* button = nullptr;
  Image* image = nullptr;
};

// Each change puts a closed group above a button that had none (and has answered so for two
// frames); the next frame must show it disabled.
TEST_F(SelectableGroups, AGroupArrivingAboveIsSeen) {
  struct Case {
    const char* what;
    std::function<void()> apply;
  } cases[] = {
      {"a closed group added to the parent", [] { Obj("Canvas/Plain/Row")->AddComponent<CanvasGroup>()->interactable = false; }},
      {"a closed group added to a plain ancestor",
       [] { Obj("Canvas/Plain")->AddComponent<CanvasGroup>()->interactable = false; }},
      {"the button moved under the closed group",
       [this] { button->transform().SetParent(&Obj("Canvas/Closed")->transform()); }},
      {"its parent moved under the closed group",
       [] { Obj("Canvas/Plain/Row")->transform().SetParent(&Obj("Canvas/Closed")->transform()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reload();
    ASSERT_TRUE(button->IsInteractable());
    ASSERT_EQ(image->tint(), button->colors.normalColor);
    c.apply();
    EXPECT_FALSE(button->IsInteractable());
    world.Step();
    EXPECT_EQ(button->currentState(), SelectionState::Disabled);
    EXPECT_EQ(image->tint(), button->colors.disabledColor);
  }
}

TEST_F(SelectableGroups, TheGroupLeavingOrOpeningIsSeen) {
  button->transform().SetParent(&Obj("Canvas/Closed")->transform());
  world.Step();
  ASSERT_FALSE(button->IsInteractable());
  Obj("Canvas/Closed")->GetComponent<CanvasGroup>()->interactable = true;
  EXPECT_TRUE(button->IsInteractable());
  Obj("Canvas/Closed")->GetComponent<CanvasGroup>()->interactable = false;
  EXPECT_FALSE(button->IsInteractable());
  Object::DestroyImmediate(Obj("Canvas/Closed")->GetComponent<CanvasGroup>());
  EXPECT_TRUE(button->IsInteractable());
  button->interactable = false;
  EXPECT_FALSE(button->IsInteractable());
}

}  // namespace
