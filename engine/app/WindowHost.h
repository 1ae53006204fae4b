// The seam between the frame loop and a desktop window: the platform module registers a
// factory; without one (or without a display) the engine runs headless.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  std::string title = "Marrowfell";
};

class WindowHost {
 public:
  virtual ~WindowHost() = default;
  // Reads the device events for this frame (input, focus, quit); false once the window closed.
  virtual bool PumpEvents() = 0;
  // Shows the frame drawn during the render phase.
  virtual void Present() = 0;

  using Factory = std::function<std::unique_ptr<WindowHost>(const WindowOptions&, std::string& error)>;
  static bool RegisterFactory(Factory f);
  // nullptr with `error` set when no window can be opened (no display, no platform module).
  static std::unique_ptr<WindowHost> Open(const WindowOptions& options, std::string& error);
  static bool DisplayAvailable();
};

}  // namespace engine
