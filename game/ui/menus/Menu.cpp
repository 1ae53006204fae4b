/*
 * Switches a panel's content object on and off while the panel's own object stays alive across
 * scenes, and passes button presses on to AndroidTool.
 */
#include "game/ui/menus/Menu.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/util/AndroidTool.h"

namespace game {

using namespace engine;

MF_COMPONENT(MenuJoin);
MF_COMPONENT(MenuLevelSelectMP);
MF_COMPONENT(MenuLevelSelectSP);

// Derived panels with fields of their own call this from their Describe, so the shared fields and
// buttons stay registered.
void Menu::Describe(TypeBuilder& t) {
  t.Field("menuType", &Menu::menuType)
      .Field("menuObj", &Menu::menuObj)
      .Method("OpenMenu", &Menu::OpenMenu)
      .Method("CloseMenu", &Menu::CloseMenu)
      .Method("MoreGame", &Menu::MoreGame)
      .Method("KeFu", &Menu::KeFu)
      .Method("YinSi", &Menu::YinSi)
      .Method("Quit", &Menu::Quit);
}

void Menu::Awake() { Object::DontDestroyOnLoad(&gameObject()); }

void Menu::OpenMenu() {
  if (menuObj) menuObj->SetActive(true);
}

void Menu::CloseMenu() {
  if (menuObj) menuObj->SetActive(false);
}

void Menu::MoreGame() { AndroidTool::single()->MoreGame(); }
void Menu::KeFu() { AndroidTool::single()->KeFu(); }
void Menu::YinSi() { AndroidTool::single()->Hide(); }
void Menu::Quit() { AndroidTool::single()->QuitGame(); }

}  // namespace game
