// The menu switcher's current and last menu.
#include "game/ui/menus/MenusManager.h"

namespace game {

namespace {
MenusManager& Switcher() {
  static MenusManager m;
  return m;
}
}  // namespace

MenusManager* MenusManager::Instance() { return &Switcher(); }

void MenusManager::OpenMenu(MenuType menuType) {
  if (menuType == currentMenu) return;
  lastMenu = currentMenu;
  currentMenu = menuType;
  ++opens;
}

void MenusManager::ResetStatics() {
  Switcher() = MenusManager{};
  lastMenu = MenuType::COUNT;
}

}  // namespace game
