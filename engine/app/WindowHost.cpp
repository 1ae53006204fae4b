/*
 * Opens the desktop window through whichever factory was registered. Open needs a display, then a
 * factory, and raises WindowOpened only after the factory returned a window.
 */
#include "engine/app/WindowHost.h"

#include <cstdlib>

#include "engine/hooks/FrameHooks.h"

namespace engine {

namespace {
WindowHost::Factory& factory() {
  // Local static, so a registration from another file's static initialiser finds it already
  // constructed.
  static WindowHost::Factory f;
  return f;
}
}  // namespace

bool WindowHost::RegisterFactory(Factory f) {
  factory() = std::move(f);
  return true;
}

bool WindowHost::DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

std::unique_ptr<WindowHost> WindowHost::Open(const WindowOptions& options, std::string& error) {
  if (!DisplayAvailable()) {
    error = "no display";
    return nullptr;
  }
  if (!factory()) {
    error = "this build has no window support";
    return nullptr;
  }
  auto window = factory()(options, error);
  if (window) FrameHooks::Raise(AppEvent::WindowOpened);
  return window;
}

}  // namespace engine
