// MenusManager: the persistent switcher of the menu panels: one menu open at a time, the one
// open before the last switch remembered, and the menu stage's light shown while one is open.
#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/ui/menus/Menu.h"

namespace engine {
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class MenusManager : public engine::Behaviour {
 public:
  static inline engine::Ref<MenusManager> instance;
  static MenusManager* Instance() { return instance.get(); }

  MenuType curMenu = MenuType::COUNT;
  static inline MenuType lastMenu = MenuType::COUNT;
  // One panel per menu type below COUNT, in the order they are visited.
  std::vector<engine::Ref<Menu>> menus;
  engine::Ref<engine::GameObject> menuLight;

  // Opens the menu of that type and closes every other; the open one again does nothing.
  void OpenMenu(MenuType menuType);
  void CloseAllMenus();
  MenuType GetCurMenuType() const { return curMenu; }
  // For buttons and events, which pass numbers.
  void OpenMenuNumber(int menuType) { OpenMenu(static_cast<MenuType>(menuType)); }

  // Forgets the remembered menu (tests).
  static void ResetStatics() { lastMenu = MenuType::COUNT; }

  void Awake() override;
  void Start() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
