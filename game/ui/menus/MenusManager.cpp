/*
 * Switches between the menu panels by telling every listed one to open or close. curMenu and
 * lastMenu record the switch before any panel hears of it, so a panel can ask where the player
 * came from, as MenuStart does.
 */
#include "game/ui/menus/MenusManager.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/net/MenuLink.h"
#include "game/core/sound/SoundManager.h"
#include "game/ui/menus/MenuArena.h"

namespace game {

using namespace engine;

MF_COMPONENT(MenusManager);

void MenusManager::Describe(TypeBuilder& t) {
  t.Field("menus", &MenusManager::menus)
      .Field("menuLight", &MenusManager::menuLight)
      .Method("OpenMenu", &MenusManager::OpenMenuNumber)
      .Method("CloseAllMenus", &MenusManager::CloseAllMenus);
}

void MenusManager::Awake() {
  instance = this;
  Object::DontDestroyOnLoad(&gameObject());
  // The opener looks the instance up when it is called, so it does nothing if the switcher is gone
  // by then.
  SetStartMenuOpener([] {
    if (MenusManager* m = Instance()) m->OpenMenu(MenuType::START);
  });
}

void MenusManager::Start() { OpenMenu(MenuType::START); }

void MenusManager::OpenMenu(MenuType menuType) {
  if (menuType == curMenu) return;
  lastMenu = curMenu;
  curMenu = menuType;
  // A copy: a panel's open may reach the switcher again.
  const std::vector<Ref<Menu>> panels = menus;
  for (const Ref<Menu>& m : panels) {
    if (!m) continue;
    if (m->menuType == menuType) m->OpenMenu();
    else m->CloseMenu();
  }
  if (menuLight) menuLight->SetActive(true);
}

void MenusManager::CloseAllMenus() {
  const std::vector<Ref<Menu>> panels = menus;
  for (const Ref<Menu>& m : panels)
    if (m) m->CloseMenu();
  SoundManager::StopMenuMusic();
  // COUNT stands for no open menu; without it, OpenMenu would ignore a request for the menu that
  // was just closed.
  curMenu = MenuType::COUNT;
  if (menuLight) menuLight->SetActive(false);
  if (MenuArena* arena = MenuArena::Instance()) arena->Hide();
}

}  // namespace game
