// The switcher over fake panels (the order of opens and closes, the remembered menu, the same
// menu twice, closing all) and the switch buttons, among them the leave-match sequence watched
// by a recording scene loader.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "MenusFixture.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeBuilder.h"
#include "game/ui/UIManager.h"
#include "game/ui/menus/MenuArena.h"
#include "game/ui/menus/MenuSwitchButton.h"

namespace menustest {

// A panel that writes down what it is told, as "open 0" or "close 3".
class FakeMenu : public game::Menu {
 public:
  // Shared by all fake panels and null outside a test, in which case calls are not written down.
  // The fixture points it at its own list and must clear it before that list dies.
  static inline std::vector<std::string>* log = nullptr;
  void OpenMenu() override {
    Menu::OpenMenu();
    if (log) log->push_back("open " + std::to_string(static_cast<int>(menuType)));
  }
  void CloseMenu() override {
    Menu::CloseMenu();
    if (log) log->push_back("close " + std::to_string(static_cast<int>(menuType)));
  }
};
MF_COMPONENT(FakeMenu);

using game::MenusManager;
using game::MenuType;

// Six fake panels under one switcher, with each open and close recorded in calls. Tests step once
// to let the switcher open the start screen, empty the list with Take, act, and compare the new
// entries in order.
class MenuSwitcher : public MenusWorld {
 protected:
  MenuSwitcher() {
    FakeMenu::log = &calls;
    switcher = Make<MenusManager>("Switcher");
    // The light and the panels' contents start inactive, so finding one active proves that the
    // switcher turned it on.
    switcher->menuLight = Child("MenuLight", nullptr, false);
    // The panels in a scrambled order: the switcher visits them in its array's order.
    for (int type : {3, 0, 5, 1, 4, 2}) {
      auto* panel = Make<FakeMenu>("Panel" + std::to_string(type));
      panel->menuType = static_cast<MenuType>(type);
      panel->menuObj = Child("Content", &panel->gameObject(), false);
      switcher->menus.emplace_back(panel);
    }
  }
  // Runs before calls and the base class's world are destroyed, so panels told to close during
  // teardown cannot write into a dead list.
  ~MenuSwitcher() override { FakeMenu::log = nullptr; }
  // Hands over the entries and leaves the list empty, so the next comparison sees only what
  // happened since.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
  // Reads each slot up to the match without a null check, so it needs those slots filled.
  bool Shown(int type) const {
    for (auto& m : switcher->menus)
      if (static_cast<int>(m->menuType) == type) return m->menuObj->activeSelf();
    return false;
  }

  std::vector<std::string> calls;
  MenusManager* switcher = nullptr;
};

TEST_F(MenuSwitcher, TheFirstFrameOpensTheStartScreen) {
  // COUNT stands for no open menu, which is the state until the first step.
  EXPECT_EQ(switcher->curMenu, MenuType::COUNT);
  world.Step();
  EXPECT_EQ(switcher->curMenu, MenuType::START);
  EXPECT_EQ(MenusManager::lastMenu, MenuType::COUNT);
  // One pass in array order: the chosen panel is opened in its own place, and the others are
  // closed even though none had been open.
  EXPECT_EQ(Take(), (std::vector<std::string>{"close 3", "open 0", "close 5", "close 1", "close 4", "close 2"}));
  EXPECT_TRUE(Shown(0));
  EXPECT_TRUE(switcher->menuLight->activeSelf());
}

TEST_F(MenuSwitcher, OpeningRemembersTheMenuBeforeAndTheSameMenuTwiceDoesNothing) {
  world.Step();
  Take();
  switcher->OpenMenu(MenuType::CHARACTER);
  EXPECT_EQ(MenusManager::lastMenu, MenuType::START);
  EXPECT_EQ(Take(), (std::vector<std::string>{"close 3", "close 0", "close 5", "open 1", "close 4", "close 2"}));
  EXPECT_TRUE(Shown(1));
  EXPECT_FALSE(Shown(0));

  // The early exit matters for the memory too: running the switch again would store CHARACTER as
  // the menu before itself.
  switcher->OpenMenu(MenuType::CHARACTER);
  EXPECT_TRUE(Take().empty()) << "no close and reopen";
  EXPECT_EQ(MenusManager::lastMenu, MenuType::START) << "the remembered menu stays";

  switcher->OpenMenu(MenuType::START);
  EXPECT_EQ(MenusManager::lastMenu, MenuType::CHARACTER);
  EXPECT_EQ(switcher->GetCurMenuType(), MenuType::START);
}

TEST_F(MenuSwitcher, ClosingAllClosesEveryPanelAndKeepsTheRememberedMenu) {
  // Made before the first step so that it exists when the switcher closes everything; it has to go
  // dark along with the light.
  auto* backdrop = Make<game::MenuArena>("Backdrop");
  world.Step();
  switcher->OpenMenu(MenuType::CHARACTER);
  Take();
  switcher->CloseAllMenus();
  EXPECT_EQ(Take(), (std::vector<std::string>{"close 3", "close 0", "close 5", "close 1", "close 4", "close 2"}));
  EXPECT_EQ(switcher->curMenu, MenuType::COUNT);
  // Closing leaves lastMenu alone, so it is still START. The open below then copies the current
  // COUNT into it.
  EXPECT_EQ(MenusManager::lastMenu, MenuType::START);
  EXPECT_FALSE(switcher->menuLight->activeSelf());
  EXPECT_FALSE(backdrop->gameObject().activeSelf());
  // After a match the same menu opens again (COUNT is not the open menu's type).
  switcher->OpenMenu(MenuType::CHARACTER);
  EXPECT_TRUE(Shown(1));
  EXPECT_EQ(MenusManager::lastMenu, MenuType::COUNT);
}

TEST_F(MenuSwitcher, AMissingPanelIsSkipped) {
  // Slot 2 holds panel 5 in the scrambled order, so its entry alone is absent from the list and
  // the rest keep their order.
  switcher->menus[2].Reset();
  world.Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"close 3", "open 0", "close 1", "close 4", "close 2"}));
}

// Adds switch buttons and a record of scene loads to the fake panels. RecordLoads has to be called
// before the click whose loads a test wants to see.
class SwitchButtons : public MenuSwitcher {
 protected:
  game::MenuSwitchButton* Button(MenuType type, bool leave) {
    auto* b = Make<game::MenuSwitchButton>("SwitchButton");
    b->menuType = type;
    b->leaveMatch = leave;
    // Leaving a match changes the scene, and the button has to outlive the load that it sets off.
    Object::DontDestroyOnLoad(&b->gameObject());
    return b;
  }
  // The listener outlives the fixture, so its pointer must be cleared before loads is destroyed.
  ~SwitchButtons() override { loadLog = nullptr; }
  // What the scene loader did, in order, and what the switcher showed when it did it. Listeners
  // live as long as the process, so one is added once and writes to the running test's list.
  void RecordLoads() {
    // A function-local static is initialised once per process, so later tests add no second
    // listener and no doubled entries. The lambda captures nothing and reaches the current list
    // through loadLog.
    static const bool added = [] {
      SceneManager::OnSceneLoaded([](const Scene& s) {
        MenusManager* m = MenusManager::Instance();
        if (loadLog && m) loadLog->push_back(s.name + " with menu " + std::to_string(static_cast<int>(m->curMenu)));
      });
      return true;
    }();
    (void)added;
    loadLog = &loads;
  }
  static inline std::vector<std::string>* loadLog = nullptr;
  std::vector<std::string> loads;
};

TEST_F(SwitchButtons, APlainButtonOpensItsMenuAtOnce) {
  world.Step();
  Button(MenuType::CHARACTER, false)->OnClick();
  EXPECT_EQ(switcher->curMenu, MenuType::CHARACTER);
}

TEST_F(SwitchButtons, LeavingTheMatchHidesTheHudLoadsEmptyAndOpensAtTheEndOfTheFrame) {
  // The switcher and its panels must survive the load of Empty. Without them the listener would
  // find no switcher and record nothing.
  Object::DontDestroyOnLoad(&switcher->gameObject());
  for (auto& m : switcher->menus) Object::DontDestroyOnLoad(&m->gameObject());
  world.Step();
  // Puts the switcher in the state of a running match, with no menu open, so that the later change
  // to CHARACTER can be seen.
  switcher->CloseAllMenus();
  Take();
  auto* hud = Make<game::UIManager>("HUD");
  RecordLoads();
  Button(MenuType::CHARACTER, true)->OnClick();
  EXPECT_FALSE(hud->gameObject().activeSelf()) << "the HUD goes in the frame of the tap";
  EXPECT_EQ(switcher->curMenu, MenuType::COUNT) << "the menu waits for the end of the frame";
  EXPECT_TRUE(loads.empty());
  world.Step();
  // The listener reads curMenu while the scene loads. CHARACTER is 1, so this entry proves the
  // order; COUNT's number here would mean that the scene came first.
  EXPECT_EQ(loads, std::vector<std::string>{"Empty with menu 1"}) << "the menu opened before the scene changed";
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Empty");
  EXPECT_EQ(switcher->curMenu, MenuType::CHARACTER);
  EXPECT_EQ(Take(), (std::vector<std::string>{"close 3", "close 0", "close 5", "open 1", "close 4", "close 2"}));
}

TEST_F(SwitchButtons, JoiningIgnoresLeaveMatchAndTearsNothingDown) {
  world.Step();
  auto* hud = Make<game::UIManager>("HUD");
  RecordLoads();
  Button(MenuType::MP_JOIN, true)->OnClick();
  // Two steps leave room for anything put off to the end of a frame, so a delayed teardown would
  // show up too.
  world.Step(2);
  EXPECT_TRUE(hud->gameObject().activeSelf());
  EXPECT_TRUE(loads.empty());
  EXPECT_EQ(switcher->curMenu, MenuType::START) << "no menu changes";
}

}  // namespace menustest
