/*
 * Keeps one replaceable callback, so network code can open the start menu without knowing the menu
 * classes. It is built on first use, whatever the order of static initialisation.
 */
#include "game/core/net/MenuLink.h"

#include "engine/core/Debug.h"
#include "engine/hooks/FrameHooks.h"

namespace game {

namespace {
std::function<void()>& opener() {
  static std::function<void()> f;
  return f;
}
[[maybe_unused]] const bool reset = engine::FrameHooks::OnReset("menu link", [] { opener() = nullptr; });
}  // namespace

void OpenStartMenu() {
  if (opener()) {
    opener()();
    return;
  }
  engine::Debug::Log("start menu requested: there are no menus yet");
}

void SetStartMenuOpener(std::function<void()> f) { opener() = std::move(f); }

}  // namespace game
