// The back key on a menu scene: releasing Escape presses the active back button of greatest
// priority (the first found among equals), once per release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/json/Json.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "ProfileFixture.h"

namespace game {
namespace {

using namespace engine;

class BackKeyTest : public ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    Input::Reset();
    Launch();
  }
  void TearDown() override {
    InputScript::Stop();
    Input::Reset();
    ProfileFixture::TearDown();
  }

  // A menu of buttons as scene data writes them; each click is recorded by the button's name.
  void Menu(const std::vector<std::pair<std::string, int>>& buttons, bool active = true) {
    Json children = Json::Array();
    for (const auto& [name, priority] : buttons)
      children.Push(Json::Object(
          {{"name", name},
           {"components", Json::Array({Json::Object({{"type", "Button"}}),
                                       Json::Object({{"type", "BackButton"}, {"priority", priority}})})}}));
    const std::string menu = "Menu" + std::to_string(menus++);
    GameObject* root = Instantiate(
        Templates::Register("Tests/" + menu, Json::Object({{"name", menu}, {"children", children}})));
    ASSERT_NE(root, nullptr);
    for (Transform* child : root->transform().children()) {
      const std::string name = child->gameObject().name;
      child->gameObject().GetComponent<Button>()->onClick.AddListener([this, name] { pressed.push_back(name); });
    }
    root->SetActive(active);
  }
  // Escape goes down, is held for three frames and comes up.
  void PressEscape() {
    InputScript script;
    script.Press(InputScript::Frame(0), KeyCode::Escape, 3);
    InputScript::Play(script);
    const std::size_t before = pressed.size();
    world.Step(3);
    EXPECT_EQ(pressed.size(), before) << "nothing happens while the key is down";
    world.Step(3);
  }

  std::vector<std::string> pressed;
  int menus = 0;
};

TEST_F(BackKeyTest, TheReleasePressesTheActiveButtonOfGreatestPriorityOnce) {
  Menu({{"Low", 1}, {"High", 3}, {"Negative", -2}});
  Menu({{"Hidden", 9}}, false);
  PressEscape();
  EXPECT_EQ(pressed, std::vector<std::string>{"High"});
}

TEST_F(BackKeyTest, AmongEqualPrioritiesTheFirstFoundIsPressed) {
  Menu({{"First", 2}, {"Second", 2}, {"Lower", 1}});
  PressEscape();
  PressEscape();
  EXPECT_EQ(pressed, (std::vector<std::string>{"First", "First"}));
}

TEST_F(BackKeyTest, WithNoActiveBackButtonTheKeyDoesNothing) {
  Menu({{"Hidden", 5}}, false);
  EXPECT_FALSE(ProfileServices::PressTopBackButton());
  PressEscape();
  EXPECT_TRUE(pressed.empty());
  Menu({{"Shown", 0}});
  EXPECT_TRUE(ProfileServices::PressTopBackButton());
  EXPECT_EQ(pressed, std::vector<std::string>{"Shown"});
}

}  // namespace
}  // namespace game
