// The desktop window (WindowHost on SDL2): an OpenGL 3.3 core context drawn by the gl render
// backend, Dear ImGui's SDL and OpenGL3 backends drawing the UI over it, its events handed to
// PlatformEvents subscribers (the input module) and turned into app events (focus, minimise,
// close). Registered as the window factory at start-up; the app opens it unless headless.
#pragma once
#include <memory>
#include <string>

#include "engine/app/WindowHost.h"

namespace engine {

class SdlWindowHost final : public WindowHost {
 public:
  // nullptr with `error` set when SDL, the window or the GL context can't be had.
  static std::unique_ptr<SdlWindowHost> Open(const WindowOptions& options, std::string& error);
  ~SdlWindowHost() override;
  bool PumpEvents() override;
  void Present() override;

  // The window alive now, or nullptr.
  static SdlWindowHost* current();
  // Whether the small engine info overlay shows (F3 toggles it).
  static void SetInfoOverlay(bool on);

  struct Impl;

 private:
  SdlWindowHost();
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
