// SDL event translation, subscribed to the window's event stream.
#include "engine/input/sdl/SdlInput.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/app/PlatformEvents.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/input/DesktopControls.h"
#include "engine/input/Input.h"
#include "engine/input/Touch.h"

namespace engine {

namespace {

// Turns SDL events into input events and hands them to a post callback, at most one per SDL event;
// stick motion goes to DesktopControls instead. Translate picks the case by event type, and the
// helpers above it map keys, buttons, positions and stick values. State keeps what a single event
// can't tell: which touch holds which finger id, the latest value of both stick axes, and whether
// the right trigger counts as pressed. A static initializer at the end subscribes Translate to the
// platform events and registers Reset as a reset hook.
struct State {
  std::vector<std::pair<std::int64_t, int>> fingers;  // (touch device ^ SDL finger, our id)
  Vector2 left, right;
  bool triggerDown = false;
};

// A function-local static is built on the first call, so the state is ready whatever order the
// program's other statics are set up in.
State& S() {
  static State s;
  return s;
}

// The range checks rely on KeyCode listing letters, digits and function keys in the same unbroken
// order as SDL. Scancode D is 3 past SDL's A, so it becomes KeyCode::A + 3, which is KeyCode::D.
// Inserting a key inside one of those runs would shift the results.
KeyCode FromScancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    // SDL puts 0 after 9 while KeyCode puts Alpha0 before Alpha1, so 0 can't join the 1 to 9 range
    // above.
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return KeyCode::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_DELETE: return KeyCode::Delete;
    case SDL_SCANCODE_INSERT: return KeyCode::Insert;
    case SDL_SCANCODE_HOME: return KeyCode::Home;
    case SDL_SCANCODE_END: return KeyCode::End;
    case SDL_SCANCODE_PAGEUP: return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return KeyCode::PageDown;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    case SDL_SCANCODE_MINUS: return KeyCode::Minus;
    case SDL_SCANCODE_EQUALS: return KeyCode::Equals;
    case SDL_SCANCODE_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDL_SCANCODE_SEMICOLON: return KeyCode::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return KeyCode::Quote;
    case SDL_SCANCODE_COMMA: return KeyCode::Comma;
    case SDL_SCANCODE_PERIOD: return KeyCode::Period;
    case SDL_SCANCODE_SLASH: return KeyCode::Slash;
    case SDL_SCANCODE_BACKSLASH: return KeyCode::Backslash;
    case SDL_SCANCODE_GRAVE: return KeyCode::BackQuote;
    default: return KeyCode::None;
  }
}

// Buttons without a key give None, which Translate drops without posting.
KeyCode FromControllerButton(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return KeyCode::Space;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK: return KeyCode::Escape;
    case SDL_CONTROLLER_BUTTON_X: return KeyCode::E;
    case SDL_CONTROLLER_BUTTON_Y: return KeyCode::H;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return KeyCode::G;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return KeyCode::Alpha1;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyCode::Alpha2;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KeyCode::Alpha3;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyCode::Alpha4;
    default: return KeyCode::None;
  }
}

// Window points to screen pixels with the origin at the bottom-left.
Vector2 FromWindow(Uint32 windowId, int x, int y) {
  // Window size and screen size can differ on high-density displays, hence the scale. With an
  // 800x600 window and a 1600x1200 screen, point (100, 50) scales by 2 and flips to (200, 1100).
  // An unknown window or one with a zero side keeps the scale at 1, which also avoids dividing by
  // zero.
  Vector2 screen = Input::screenSize();
  float sx = 1, sy = 1;
  if (SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    if (ww > 0 && wh > 0) {
      sx = screen.x / static_cast<float>(ww);
      sy = screen.y / static_cast<float>(wh);
    }
  }
  return {static_cast<float>(x) * sx, screen.y - static_cast<float>(y) * sy};
}

// SDL's y grows downward from the top, so it is flipped: (0.25, 0.25) on a 1600x1200 screen gives
// (400, 900).
Vector2 FromTouch(float x, float y) {
  Vector2 screen = Input::screenSize();
  return {x * screen.x, (1 - y) * screen.y};
}

// A known touch keeps its id for as long as it is down. Only a finger-down passes create, so
// motion or release of a touch that was never given an id returns -1 and is dropped by the caller.
int FingerFor(std::int64_t key, bool create) {
  auto& fingers = S().fingers;
  for (auto& [k, id] : fingers)
    if (k == key) return id;
  if (!create) return -1;
  // Takes the lowest id not in use: with 1 and 2 held, lifting 1 makes the next new touch 1 again.
  // The range stops before MoveStick, whose ids belong to the virtual fingers.
  for (int id = FingerIds::FirstDevice; id < FingerIds::MoveStick; ++id) {
    bool used = false;
    for (auto& f : fingers) used = used || f.second == id;
    if (!used) {
      fingers.emplace_back(key, id);
      return id;
    }
  }
  return -1;  // more than nine fingers: the rest are ignored
}

// Values inside the dead zone become 0 and the rest are not rescaled, so the output jumps from 0
// to about 0.2 at the edge. The clamp matters at the negative end: -32768 / 32767 is slightly
// below -1.
float Stick(Sint16 v) {
  float f = static_cast<float>(v) / 32767.0f;
  if (std::fabs(f) < 0.2f) return 0;
  return f > 1 ? 1 : f < -1 ? -1 : f;
}

InputEvent KeyEvent(bool down, KeyCode k) {
  InputEvent e;
  e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
  e.key = k;
  return e;
}

}  // namespace

void SdlInput::Translate(const SDL_Event& ev, const Post& post) {
  using K = InputEvent::Kind;
  InputEvent e;
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // SDL sends repeated key-downs while a key is held; dropping them leaves one down and one up
      // per press.
      if (ev.key.repeat) return;
      KeyCode k = FromScancode(ev.key.keysym.scancode);
      if (k != KeyCode::None) post(KeyEvent(ev.type == SDL_KEYDOWN, k));
      return;
    }
    case SDL_TEXTINPUT:
      e.kind = K::Text;
      e.text = ev.text.text;
      return post(e);
    case SDL_MOUSEMOTION:
      // Without this a touch would arrive twice, once as the mouse and once as a device finger.
      if (ev.motion.which == SDL_TOUCH_MOUSEID) return;
      e.kind = K::MouseMove;
      e.position = FromWindow(ev.motion.windowID, ev.motion.x, ev.motion.y);
      return post(e);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.which == SDL_TOUCH_MOUSEID) return;
      // SDL numbers the buttons left 1, middle 2, right 3, so they are mapped by name to 0, 2 and
      // 1. Other buttons become -1 and are dropped.
      int b = ev.button.button == SDL_BUTTON_LEFT     ? 0
              : ev.button.button == SDL_BUTTON_RIGHT  ? 1
              : ev.button.button == SDL_BUTTON_MIDDLE ? 2
                                                      : -1;
      if (b < 0) return;
      e.kind = ev.type == SDL_MOUSEBUTTONDOWN ? K::MouseButtonDown : K::MouseButtonUp;
      e.button = b;
      e.position = FromWindow(ev.button.windowID, ev.button.x, ev.button.y);
      return post(e);
    }
    case SDL_MOUSEWHEEL:
      if (ev.wheel.which == SDL_TOUCH_MOUSEID) return;
      e.kind = K::MouseWheel;
      e.wheel = Vector2(static_cast<float>(ev.wheel.x), static_cast<float>(ev.wheel.y));
      return post(e);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Mixes the device into the key so equal finger numbers on two devices stay apart: finger 5
      // gives 1000006 on device 1 and 2000003 on device 2.
      const std::int64_t key = static_cast<std::int64_t>(ev.tfinger.touchId) * 1000003 ^
                               static_cast<std::int64_t>(ev.tfinger.fingerId);
      int id = FingerFor(key, ev.type == SDL_FINGERDOWN);
      if (id < 0) return;
      e.kind = ev.type == SDL_FINGERDOWN ? K::FingerDown : ev.type == SDL_FINGERMOTION ? K::FingerMove : K::FingerUp;
      e.fingerId = id;
      e.position = FromTouch(ev.tfinger.x, ev.tfinger.y);
      // The id was read above, so the release still carries it; removing the entry frees the id
      // for the next touch.
      if (ev.type == SDL_FINGERUP) std::erase_if(S().fingers, [&](const auto& f) { return f.first == key; });
      return post(e);
    }
    // SDL reports a controller's axes and buttons only once it has been opened.
    case SDL_CONTROLLERDEVICEADDED: SDL_GameControllerOpen(ev.cdevice.which); return;
    case SDL_CONTROLLERAXISMOTION: {
      State& s = S();
      float v = Stick(ev.caxis.value);
      switch (ev.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: s.left.x = v; break;
        // SDL's stick y is positive downward; the sign is turned so that up is positive.
        case SDL_CONTROLLER_AXIS_LEFTY: s.left.y = -v; break;
        case SDL_CONTROLLER_AXIS_RIGHTX: s.right.x = v; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: s.right.y = -v; break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
          // Axis events stream in as the trigger moves, so a key event is posted only when the
          // halfway mark is crossed: raw 16383 is still up, 16384 is down. It returns early
          // because the trigger doesn't change the sticks.
          bool down = v > 0.5f;
          if (down != s.triggerDown) post(KeyEvent(down, KeyCode::Space));
          s.triggerDown = down;
          return;
        }
        default: return;
      }
      // An axis event changes one component, so both sticks are sent whole from the stored state.
      DesktopControls::SetControllerSticks(s.left, s.right);
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      KeyCode k = FromControllerButton(ev.cbutton.button);
      if (k != KeyCode::None) post(KeyEvent(ev.type == SDL_CONTROLLERBUTTONDOWN, k));
      return;
    }
    default: return;
  }
}

// A touch still held loses its id here, so its later motion is ignored until a new finger-down.
void SdlInput::Reset() { S() = State{}; }

namespace {
// Nothing reads this variable; its initializer is what matters, as it runs the two registrations
// at program start.
[[maybe_unused]] const bool registered = [] {
  FrameHooks::OnReset("sdl input", [] { SdlInput::Reset(); });
  PlatformEvents::Subscribe(
      [](const SDL_Event& e) { SdlInput::Translate(e, [](const InputEvent& ie) { Input::Post(ie); }); });
  return true;
}();
}  // namespace

}  // namespace engine
