// Scene 0 as the game boots it: the menus, the currency bar, the start-bonus prompt and the
// difficulty panel from their scene data, after the switcher's first frame.
#pragma once
#include <string>

#include "MenusFixture.h"
#include "engine/net/Net.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/ui/menus/CurrencyUI.h"
#include "game/ui/menus/MenuStart.h"

namespace menustest {

class FirstScene : public MenusWorld {
 protected:
  FirstScene() {
    EXPECT_TRUE(world.LoadScene(SceneManager::SceneNameAt(0)));
    world.Step();
  }
  ~FirstScene() override { net::DefaultClient().Reset(); }

  static GameObject* At(std::string_view path) {
    GameObject* g = GameObject::Find(path);
    EXPECT_NE(g, nullptr) << path;
    return g;
  }
  static bool Shown(std::string_view path) {
    GameObject* g = GameObject::Find(path);
    return g && g->activeInHierarchy();
  }
  // A tap on the button at that path.
  static void Press(std::string_view path) {
    GameObject* g = At(path);
    auto* b = g ? g->GetComponent<Button>() : nullptr;
    ASSERT_NE(b, nullptr) << path;
    b->Press();
  }
  static game::MenuStart* Start() { return At("Menus/StartMenu")->GetComponent<game::MenuStart>(); }
  static bool BarShown() { return Shown("CurrencyUI/Bar"); }
};

}  // namespace menustest
