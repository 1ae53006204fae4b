/*
 * Opens an SDL window with an OpenGL 3.3 context, starts the render backend and Dear ImGui on it,
 * and turns SDL's events into engine events. A factory registered at static initialization leads
 * to Open, which builds the parts in order of dependence, and the destructor takes them down
 * again. While the window lives, PumpEvents feeds input to the engine and to ImGui, a Render hook
 * draws the latest UI data, and Present shows the result. One window may be open at a time,
 * because the callbacks and the hook reach it through shared state.
 */
#include "engine/platform/SdlWindowHost.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cstdlib>
#include <cstring>

#include "engine/app/PlatformEvents.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/platform/UiShaderGl.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/Screen.h"
#include "engine/ui/Font.h"
#include "engine/ui/detail/ImGuiBridge.h"

namespace engine {

namespace {
// Set as the last act of a successful Open and cleared by that window's destructor, so it never
// points to a half-built host.
SdlWindowHost* g_current = nullptr;
// Belongs to the process and not to a window: the choice outlasts closing one and opening another.
bool g_overlay = true;
const char* const kOverlayTitle = "Marrowfell 引擎信息";

void DrawOverlay() {
  if (!g_overlay) return;
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.45f);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                 ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  if (ImGui::Begin("##engineinfo", nullptr, flags)) {
    ImGui::SetWindowFontScale(0.55f);
    ImGui::TextUnformatted(kOverlayTitle);
    ImGui::Text("%.0f 帧/秒  %d x %d  渲染: %s  (F3)", ImGui::GetIO().Framerate, Screen::width(), Screen::height(),
                RenderBackend::Current().name());
  }
  // ImGui wants End for every Begin, even one that returned false, so this stays outside the if.
  ImGui::End();
}

void UpdateScreenSize(SDL_Window* w) {
  int pw = 0, ph = 0;
  // Asks for pixels, not window units: on a high-DPI display an 800 x 600 window may have a 1600 x
  // 1200 drawable.
  SDL_GL_GetDrawableSize(w, &pw, &ph);
  Screen::SetSize(pw, ph);
}

[[maybe_unused]] const bool kRegistered = [] {
  WindowHost::RegisterFactory([](const WindowOptions& o, std::string& error) -> std::unique_ptr<WindowHost> {
    return SdlWindowHost::Open(o, error);
  });
  // The UI over the cameras' picture, still before anything reads the frame back.
  FrameHooks::Add(
      FramePhase::Render,
      [] {
        // The hook is added once and stays when no window is open; without this test it would make
        // GL calls with no context.
        if (!g_current) return;
        if (ImDrawData* d = ui_detail::LastDrawData()) ImGui_ImplOpenGL3_RenderDrawData(d);
      },
      200);
  return true;
}();
}  // namespace

// Records how far Open got, so that the destructor undoes just the steps that succeeded.
struct SdlWindowHost::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool imguiSdl = false;
  bool imguiGl = false;
  bool minimized = false;
  unsigned fontVersion = 0;
};

SdlWindowHost::SdlWindowHost() : impl_(std::make_unique<Impl>()) {}

SdlWindowHost* SdlWindowHost::current() { return g_current; }
void SdlWindowHost::SetInfoOverlay(bool on) { g_overlay = on; }

std::unique_ptr<SdlWindowHost> SdlWindowHost::Open(const WindowOptions& options, std::string& error) {
  if (g_current) {
    error = "a window is open already";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("SDL: ") + SDL_GetError();
    return nullptr;
  }
  // Made right after SDL starts: each failing return below destroys the host, whose destructor
  // releases what exists so far and quits the subsystems.
  std::unique_ptr<SdlWindowHost> host(new SdlWindowHost());
  Impl& s = *host->impl_;
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(options.width, 1), std::max(options.height, 1), flags);
  if (!s.window) {
    error = std::string("SDL window: ") + SDL_GetError();
    return nullptr;
  }
  s.gl = SDL_GL_CreateContext(s.window);
  if (!s.gl) {
    error = std::string("OpenGL 3.3 context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(s.window, s.gl);
  SDL_GL_SetSwapInterval(1);
  auto backend = GlRenderBackend::Create(error);
  if (!backend) return nullptr;
  RenderBackend::Install(std::move(backend));
  UpdateScreenSize(s.window);

  ui_detail::EnsureContext();
  Font::AddGlyphs(kOverlayTitle);
  // The non-ASCII characters of DrawOverlay's format string; new ones used there must be added
  // here too.
  Font::AddGlyphs("帧/秒渲染");
  s.imguiSdl = ImGui_ImplSDL2_InitForOpenGL(s.window, s.gl);
  s.imguiGl = ImGui_ImplOpenGL3_Init("#version 330 core");
  if (!s.imguiSdl || !s.imguiGl) {
    error = "Dear ImGui backends failed to start";
    return nullptr;
  }
  // The lambda holds a plain pointer to the heap-allocated Impl, which stays put when the
  // unique_ptr to the host is moved. The destructor removes the callback before Impl goes.
  Impl* impl = &s;
  ui_detail::SetPlatformNewFrame([impl] {
    if (impl->fontVersion != ui_detail::FontAtlasVersion()) {
      // The atlas was rebuilt with new glyphs: its texture is made again.
      ImGui_ImplOpenGL3_DestroyFontsTexture();
      ImGui_ImplOpenGL3_CreateFontsTexture();
      impl->fontVersion = ui_detail::FontAtlasVersion();
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
  });
  ui_detail::SetOverlay(DrawOverlay);
  ui_detail::SetMaterialCallback(platform_detail::BindUiMaterial);
  // Only the exact value "0" hides the overlay; unset, empty or "00" leaves the flag as it was.
  if (const char* v = std::getenv("MF_ENGINE_INFO"); v && std::strcmp(v, "0") == 0) g_overlay = false;
  g_current = host.get();
  Debug::Log(std::string("window: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
             reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return host;
}

SdlWindowHost::~SdlWindowHost() {
  Impl& s = *impl_;
  // A host whose Open failed was never made current, hence the comparison.
  if (g_current == this) g_current = nullptr;
  ui_detail::SetPlatformNewFrame(nullptr);
  ui_detail::SetOverlay(nullptr);
  ui_detail::SetMaterialCallback(nullptr);
  // GL deletions act on the current context, so this window's must be current before the shaders,
  // ImGui's objects and the backend go.
  if (s.gl) SDL_GL_MakeCurrent(s.window, s.gl);
  if (s.gl) platform_detail::ReleaseUiShaders();
  if (s.imguiGl) ImGui_ImplOpenGL3_Shutdown();
  if (s.imguiSdl) ImGui_ImplSDL2_Shutdown();
  // GL objects go while their context still exists.
  if (s.gl) RenderBackend::Install(nullptr);
  if (s.gl) SDL_GL_DeleteContext(s.gl);
  if (s.window) SDL_DestroyWindow(s.window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

// Drains the whole queue even after a quit or close request, so later events are still delivered;
// the result is false if either was seen.
bool SdlWindowHost::PumpEvents() {
  Impl& s = *impl_;
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    PlatformEvents::Dispatch(e);
    ImGui_ImplSDL2_ProcessEvent(&e);
    switch (e.type) {
      case SDL_QUIT: open = false; break;
      case SDL_KEYDOWN:
        // Key repeats are skipped, or holding F3 would make the overlay flicker.
        if (e.key.keysym.scancode == SDL_SCANCODE_F3 && !e.key.repeat) g_overlay = !g_overlay;
        break;
      case SDL_APP_WILLENTERBACKGROUND: FrameHooks::Raise(AppEvent::Pause); break;
      case SDL_APP_DIDENTERFOREGROUND: FrameHooks::Raise(AppEvent::Resume); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: open = false; break;
          case SDL_WINDOWEVENT_FOCUS_LOST: FrameHooks::Raise(AppEvent::FocusLost); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: FrameHooks::Raise(AppEvent::FocusGained); break;
          case SDL_WINDOWEVENT_MINIMIZED:
            s.minimized = true;
            FrameHooks::Raise(AppEvent::Pause);
            break;
          case SDL_WINDOWEVENT_RESTORED:
            // SDL also reports a restore when a maximized window returns to normal size. The flag
            // limits Resume to a restore that follows a minimize: maximize then restore raises
            // nothing, minimize then restore raises Pause, then Resume.
            if (s.minimized) FrameHooks::Raise(AppEvent::Resume);
            s.minimized = false;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateScreenSize(s.window); break;
          default: break;
        }
        break;
      default: break;
    }
  }
  return open;
}

void SdlWindowHost::Present() { SDL_GL_SwapWindow(impl_->window); }

}  // namespace engine
