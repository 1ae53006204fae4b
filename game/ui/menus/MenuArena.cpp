/*
 * Registers the stage in a static reference on Awake and toggles its whole object, so
 * ShowMenuArena can reveal it without a link; before that Awake, ShowMenuArena does nothing.
 */
#include "game/ui/menus/MenuArena.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(MenuArena);
MF_COMPONENT(ShowMenuArena);

void MenuArena::Describe(TypeBuilder& t) { t.Method("Show", &MenuArena::Show).Method("Hide", &MenuArena::Hide); }

void MenuArena::Awake() {
  _instance = this;
  Object::DontDestroyOnLoad(&gameObject());
}

void MenuArena::Show() { gameObject().SetActive(true); }
void MenuArena::Hide() { gameObject().SetActive(false); }

void ShowMenuArena::OnEnable() {
  if (MenuArena* arena = MenuArena::Instance()) arena->Show();
}

}  // namespace game
