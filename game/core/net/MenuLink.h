// What the network manager asks of the menus: opening the start menu. The menus register the
// opener once they exist; until then a request is only logged.
#pragma once
#include <functional>

namespace game {

// MenusManager::OpenMenu(START).
void OpenStartMenu();
// Replaces the opener; an empty one restores the default. A new test world restores it too.
void SetStartMenuOpener(std::function<void()> opener);

}  // namespace game
