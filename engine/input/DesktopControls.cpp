// Virtual fingers driven by keys, a controller and key bindings.
#include "engine/input/DesktopControls.h"

#include <algorithm>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Touch.h"

namespace engine {

namespace {

struct Binding {
  int id = 0;
  KeyCode key = KeyCode::None;
  std::function<std::optional<Vector2>()> point;
  int finger = 0;
  bool held = false;
  Vector2 last;
};

struct VirtualFinger {
  bool held = false;
  Vector2 last;
};

struct State {
  bool enabled = true;
  DesktopControlsSettings settings;
  Vector2 leftStick, rightStick;
  VirtualFinger move, aim;
  std::vector<Binding> bindings;
  std::vector<std::pair<int, Vector2>> releasedFingers;  // unbound while held: lift at the next Apply
  int nextId = 1;
};

State& S() {
  static State s;
  return s;
}

InputEvent FingerEvent(InputEvent::Kind kind, int finger, const Vector2& pos) {
  InputEvent e;
  e.kind = kind;
  e.fingerId = finger;
  e.position = pos;
  return e;
}

// Down at the anchor first, so the gesture layer sees the start and then the swipe.
void DriveStick(VirtualFinger& f, int finger, const Vector2& anchorNormalised, Vector2 dir,
                const std::function<void(const InputEvent&)>& post) {
  using K = InputEvent::Kind;
  if (dir.sqrMagnitude() > 1) dir.Normalize();
  bool want = S().enabled && dir.sqrMagnitude() > 0.0001f;
  if (!want && !f.held) return;  // most frames: the screen size is not even needed
  Vector2 screen = Input::screenSize();
  Vector2 anchor(anchorNormalised.x * screen.x, anchorNormalised.y * screen.y);
  if (want && !f.held) {
    f.last = anchor;
    post(FingerEvent(K::FingerDown, finger, f.last));
    f.held = true;
  } else if (want) {
    f.last = anchor + dir * (S().settings.stickRadius * screen.y);
    post(FingerEvent(K::FingerMove, finger, f.last));
  } else if (f.held) {
    post(FingerEvent(K::FingerUp, finger, f.last));
    f.held = false;
  }
}

}  // namespace

void DesktopControls::SetEnabled(bool enabled) { S().enabled = enabled; }
bool DesktopControls::enabled() { return S().enabled; }
DesktopControlsSettings& DesktopControls::settings() { return S().settings; }

void DesktopControls::SetControllerSticks(const Vector2& left, const Vector2& right) {
  S().leftStick = left;
  S().rightStick = right;
}

int DesktopControls::BindKey(KeyCode key, std::function<std::optional<Vector2>()> point) {
  State& s = S();
  // The lowest finger id no binding uses.
  int finger = FingerIds::FirstKeyPoint;
  for (bool taken = true; taken;) {
    taken = false;
    for (auto& b : s.bindings)
      if (b.finger == finger) {
        taken = true;
        ++finger;
      }
  }
  s.bindings.push_back({s.nextId, key, std::move(point), finger, false, {}});
  return s.nextId++;
}

void DesktopControls::UnbindKey(int id) {
  State& s = S();
  for (auto& b : s.bindings)
    if (b.id == id && b.held) s.releasedFingers.emplace_back(b.finger, b.last);
  std::erase_if(s.bindings, [&](const Binding& b) { return b.id == id; });
}

void DesktopControls::Apply(const std::function<void(const InputEvent&)>& post) {
  using K = InputEvent::Kind;
  State& s = S();
  for (auto& [finger, at] : s.releasedFingers) post(FingerEvent(K::FingerUp, finger, at));
  s.releasedFingers.clear();

  Vector2 keys(Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical"));
  DriveStick(s.move, FingerIds::MoveStick, s.settings.moveAnchor, keys + s.leftStick, post);
  DriveStick(s.aim, FingerIds::AimStick, s.settings.aimAnchor, s.rightStick, post);

  // Most frames no bound key is down and no binding holds a finger: nothing to post.
  const bool anyPress = std::any_of(s.bindings.begin(), s.bindings.end(), [&](const Binding& b) {
    return b.held || (s.enabled && Input::GetKey(b.key) && b.point);
  });
  if (!anyPress) return;
  // Bindings may be changed by the handlers that the presses lead to: iterate over a copy.
  auto bindings = s.bindings;
  for (auto& b : bindings) {
    std::optional<Vector2> at;
    if (s.enabled && Input::GetKey(b.key) && b.point) at = b.point();
    if (at && !b.held) {
      post(FingerEvent(K::FingerDown, b.finger, *at));
      b.held = true;
    } else if (at) {
      post(FingerEvent(K::FingerMove, b.finger, *at));
    } else if (b.held) {
      post(FingerEvent(K::FingerUp, b.finger, b.last));
      b.held = false;
    }
    if (at) b.last = *at;
    for (auto& live : s.bindings)
      if (live.id == b.id) {
        live.held = b.held;
        live.last = b.last;
      }
  }
}

void DesktopControls::Reset() { S() = State{}; }

}  // namespace engine
