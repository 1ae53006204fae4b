// MenusManager: the menu switcher at its least: which menu is open and which was open before;
// the menus themselves and the menu stage are still to come.
#pragma once
#include <cstdint>

namespace game {

enum class MenuType : std::int32_t { START = 0, MP_MATCH_OVER = 1, COUNT = 2 };

class MenusManager {
 public:
  static MenusManager* Instance();

  static inline MenuType lastMenu = MenuType::COUNT;
  MenuType currentMenu = MenuType::COUNT;
  int opens = 0;

  void OpenMenu(MenuType menuType);
  void CloseAllMenus() { currentMenu = MenuType::COUNT; }
  // Back to no menu open and nothing remembered (tests).
  static void ResetStatics();
};

}  // namespace game
