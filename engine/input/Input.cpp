// The frame's input state, built from the queued events at the start of every frame.
#include "engine/input/Input.h"

#include <algorithm>
#include <array>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/input/DesktopControls.h"
#include "engine/input/Gestures.h"
#include "engine/input/InputScript.h"

namespace engine {

namespace {

// Collects posted events and turns them, once per frame, into the state that the getters read.
// Update clears the one-frame flags, applies the queue through an Applier, adds the desktop
// mapping's virtual fingers, rebuilds the public touch list, smooths the axes and finally runs the
// gestures. Events that would hide a phase go back into the queue for the next frame. Posting
// therefore changes nothing visible until the next Update.
constexpr float kMultiTapSeconds = 0.3f;
constexpr float kMultiTapPixels = 30.0f;
constexpr float kAxisSensitivity = 3.0f;
constexpr float kAxisGravity = 3.0f;

struct Finger {
  Touch touch;
  Vector2 framePosition;  // where it was at the start of this frame
  bool beganThisFrame = false;
  bool endedThisFrame = false;
  // Unscaled time of the press or of the last frame that was not Stationary; the touch's deltaTime
  // is counted from it.
  float lastChange = 0;
};

struct LastTap {
  // The time of a lift. It starts far in the past, so a finger's first press can't continue a
  // series.
  float time = -1e9f;
  Vector2 position;
  int count = 0;
};

struct State {
  std::vector<InputEvent> queue;
  // `held` lasts as long as the key is down; `down` and `up` are cleared at the start of each
  // Update.
  std::array<bool, kKeyCodeCount> held{}, down{}, up{};
  std::array<bool, 3> mouseHeld{}, mouseDown{}, mouseUp{};
  Vector2 mousePosition;
  Vector2 wheel;
  std::string text;
  std::vector<Finger> fingers;
  std::vector<Touch> touches;  // the public view, rebuilt each frame
  // Kept by finger id apart from `fingers`, because a finger is erased in the frame after it ends.
  std::vector<std::pair<int, LastTap>> lastTaps;
  float horizontal = 0, vertical = 0;
  std::function<Vector2()> screen;
};

State& S() {
  static State s;
  return s;
}

// Index 0 stands for no key: codes out of range map to it, and callers treat it as nothing to do.
std::size_t KeyIndex(KeyCode k) {
  int i = static_cast<int>(k);
  return i > 0 && i < kKeyCodeCount ? static_cast<std::size_t>(i) : 0;
}

Finger* FindFinger(int id) {
  for (auto& f : S().fingers)
    if (f.touch.fingerId == id) return &f;
  return nullptr;
}

// Adds an entry on first use. The reference is good only until another call adds one, since the
// vector may reallocate.
LastTap& TapOf(int id) {
  for (auto& [fid, tap] : S().lastTaps)
    if (fid == id) return tap;
  S().lastTaps.push_back({id, LastTap{}});
  return S().lastTaps.back().second;
}

// Applies one event; what can't happen in this frame (a finger lifting in the frame it went down,
// a key released in the frame it was pressed) waits for the next frame, so every phase is seen.
class Applier {
 public:
  std::vector<InputEvent> deferred;

  void Apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    State& s = S();
    switch (e.kind) {
      case K::KeyDown: {
        std::size_t k = KeyIndex(e.key);
        if (!k) return;
        // A press after a release in the same frame waits. Once one event of a key waits, its
        // later ones must wait too, or a release could overtake its press.
        if (IsDeferredKey(e.key) || s.up[k]) {
          deferredKeys_.push_back(e.key);
          return Defer(e);
        }
        // A repeated KeyDown for a held key changes nothing, so key repeat does not set `down`
        // again.
        if (!s.held[k]) s.held[k] = s.down[k] = true;
        return;
      }
      case K::KeyUp: {
        std::size_t k = KeyIndex(e.key);
        if (!k) return;
        // The press shows now and the release in the next frame. For down, up, down in one frame,
        // the last two wait; the next frame applies the up, and the second down waits once more.
        if (IsDeferredKey(e.key) || (s.down[k] && s.held[k])) {
          deferredKeys_.push_back(e.key);
          return Defer(e);
        }
        if (s.held[k]) {
          s.held[k] = false;
          s.up[k] = true;
        }
        return;
      }
      case K::MouseMove:
        s.mousePosition = e.position;
        // The left button makes the mouse a finger, so the cursor moves that finger only while the
        // button is held.
        if (s.mouseHeld[0]) Finger(K::FingerMove, FingerIds::Mouse, e.position);
        return;
      case K::MouseButtonDown:
        s.mousePosition = e.position;
        if (e.button < 0 || e.button > 2) return;
        if (!s.mouseHeld[e.button]) s.mouseHeld[e.button] = s.mouseDown[e.button] = true;
        if (e.button == 0) Finger(K::FingerDown, FingerIds::Mouse, e.position);
        return;
      case K::MouseButtonUp:
        s.mousePosition = e.position;
        if (e.button < 0 || e.button > 2) return;
        // Buttons are not deferred as keys are: a click within one frame sets both mouseDown and
        // mouseUp, while its finger still spreads over two frames.
        if (s.mouseHeld[e.button]) {
          s.mouseHeld[e.button] = false;
          s.mouseUp[e.button] = true;
        }
        if (e.button == 0) Finger(K::FingerUp, FingerIds::Mouse, e.position);
        return;
      case K::MouseWheel: s.wheel += e.wheel; return;
      case K::Text: s.text += e.text; return;
      case K::FingerDown:
      case K::FingerMove:
      case K::FingerUp:
      case K::FingerCancel: return Finger(e.kind, e.fingerId, e.position);
      case K::ReleaseAll:
        for (std::size_t k = 0; k < s.held.size(); ++k)
          if (s.held[k]) {
            s.held[k] = false;
            s.up[k] = true;
          }
        for (std::size_t b = 0; b < s.mouseHeld.size(); ++b)
          if (s.mouseHeld[b]) {
            s.mouseHeld[b] = false;
            s.mouseUp[b] = true;
          }
        // Goes through Finger, so a finger that began in this frame is cancelled in the next. A
        // cancel neither adds nor removes fingers, which keeps this loop valid.
        for (auto& f : s.fingers)
          if (!f.endedThisFrame) Finger(K::FingerCancel, f.touch.fingerId, f.touch.position);
        return;
    }
  }

 private:
  std::vector<int> deferredFingers_;
  std::vector<KeyCode> deferredKeys_;

  void Defer(const InputEvent& e) { deferred.push_back(e); }
  bool IsDeferredKey(KeyCode k) const {
    return std::find(deferredKeys_.begin(), deferredKeys_.end(), k) != deferredKeys_.end();
  }

  // Applies a finger event from a touch, the mouse or the desktop mapping. It builds a fresh
  // finger event first, so a mouse press that has to wait is queued as a finger event and does not
  // change the button state a second time.
  void Finger(InputEvent::Kind kind, int id, const Vector2& pos) {
    using K = InputEvent::Kind;
    InputEvent e;
    e.kind = kind;
    e.fingerId = id;
    e.position = pos;
    // With one event of this finger waiting, the later ones wait as well to keep their order.
    if (std::find(deferredFingers_.begin(), deferredFingers_.end(), id) != deferredFingers_.end()) return Defer(e);
    State& s = S();
    const float now = Time::unscaledTime;
    engine::Finger* f = FindFinger(id);
    switch (kind) {
      case K::FingerDown:
        // The id still belongs to a finger that ended this frame. The next Update erases that one,
        // and then the new press can begin.
        if (f && f->endedThisFrame) {
          deferredFingers_.push_back(id);
          return Defer(e);
        }
        // A second press of a finger that is already down counts as a move.
        if (f) return Finger(K::FingerMove, id, pos);
        {
          engine::Finger nf;
          nf.touch.fingerId = id;
          nf.touch.phase = TouchPhase::Began;
          nf.touch.position = nf.touch.rawPosition = nf.framePosition = pos;
          LastTap& tap = TapOf(id);
          // Time and distance run from the last lift to this press. After a tap of count 1, a
          // press 0.2 s later and 10 pixels away gets count 2; one 0.4 s later starts again at 1.
          bool series = now - tap.time <= kMultiTapSeconds && Vector2::Distance(tap.position, pos) <= kMultiTapPixels;
          nf.touch.tapCount = series ? tap.count + 1 : 1;
          nf.beganThisFrame = true;
          nf.lastChange = now;
          s.fingers.push_back(nf);
        }
        return;
      case K::FingerMove:
        if (!f || f->endedThisFrame) return;
        f->touch.position = pos;
        // Began stays for the whole first frame. After that the comparison is with the frame's
        // start, so moving away and back within one frame ends as Stationary.
        if (!f->beganThisFrame) f->touch.phase = pos == f->framePosition ? TouchPhase::Stationary : TouchPhase::Moved;
        return;
      case K::FingerUp:
      case K::FingerCancel:
        if (!f || f->endedThisFrame) return;
        if (f->beganThisFrame) {
          deferredFingers_.push_back(id);
          return Defer(e);
        }
        // A cancelled finger keeps its last position and, below, leaves the tap series untouched.
        if (kind == K::FingerUp) f->touch.position = pos;
        f->touch.phase = kind == K::FingerUp ? TouchPhase::Ended : TouchPhase::Canceled;
        f->endedThisFrame = true;
        if (kind == K::FingerUp) {
          LastTap& tap = TapOf(id);
          tap.time = now;
          tap.position = f->touch.position;
          tap.count = f->touch.tapCount;
        }
        return;
      default: return;
    }
  }
};

float RawAxis(bool negative, bool positive) { return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f); }

float RawHorizontal() {
  return RawAxis(Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::LeftArrow),
                 Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::RightArrow));
}
float RawVertical() {
  return RawAxis(Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow),
                 Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::UpArrow));
}

// Moves the axis by at most 3 units per second. With dt 0.1, holding right from 0 gives 0.3, 0.6,
// 0.9, 1; reversing at 0.9 snaps to 0 first and gives -0.3 in that same frame.
float SmoothAxis(float value, float target, float dt) {
  if (target != 0 && value != 0 && (target > 0) != (value > 0)) value = 0;  // snap through zero
  if (target != 0) return Mathf::MoveTowards(value, target, kAxisSensitivity * dt);
  return Mathf::MoveTowards(value, 0, kAxisGravity * dt);
}

// Its initialiser hooks this code into the frame loop at static initialisation. Losing focus only
// posts ReleaseAll, so the releases show up in the next Update as ordinary key ups and finger
// cancels.
[[maybe_unused]] const bool registered = [] {
  FrameHooks::Add(FramePhase::Input, [] { Input::Update(); });
  FrameHooks::OnReset("input", [] { Input::Reset(); });
  FrameHooks::OnAppEvent([](AppEvent e) {
    if (e == AppEvent::FocusLost) {
      InputEvent r;
      r.kind = InputEvent::Kind::ReleaseAll;
      Input::Post(r);
    }
  });
  return true;
}();

}  // namespace

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int index) {
  const auto& t = S().touches;
  if (index < 0 || index >= static_cast<int>(t.size())) return Touch{};
  return t[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return S().touches; }

// The pointer is good until the next Update or Reset, which rebuild or drop the list. A finger
// that ended this frame is still found.
const Touch* Input::FindTouch(int fingerId) {
  for (const Touch& t : S().touches)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

bool Input::GetKey(KeyCode key) {
  std::size_t k = KeyIndex(key);
  return k && S().held[k];
}
bool Input::GetKeyDown(KeyCode key) {
  std::size_t k = KeyIndex(key);
  return k && S().down[k];
}
bool Input::GetKeyUp(KeyCode key) {
  std::size_t k = KeyIndex(key);
  return k && S().up[k];
}
bool Input::anyKey() {
  const State& s = S();
  return std::any_of(s.held.begin(), s.held.end(), [](bool b) { return b; }) ||
         std::any_of(s.mouseHeld.begin(), s.mouseHeld.end(), [](bool b) { return b; });
}
bool Input::anyKeyDown() {
  const State& s = S();
  return std::any_of(s.down.begin(), s.down.end(), [](bool b) { return b; }) ||
         std::any_of(s.mouseDown.begin(), s.mouseDown.end(), [](bool b) { return b; });
}

float Input::GetAxis(std::string_view name) {
  if (name == "Horizontal") return S().horizontal;
  if (name == "Vertical") return S().vertical;
  return 0;
}
float Input::GetAxisRaw(std::string_view name) {
  if (name == "Horizontal") return RawHorizontal();
  if (name == "Vertical") return RawVertical();
  return 0;
}

const std::string& Input::inputString() { return S().text; }

Vector3 Input::mousePosition() { return Vector3(S().mousePosition.x, S().mousePosition.y, 0); }
Vector2 Input::mouseScrollDelta() { return S().wheel; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().mouseHeld[static_cast<std::size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().mouseDown[static_cast<std::size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && S().mouseUp[static_cast<std::size_t>(b)]; }

void Input::SetScreenSizeSource(std::function<Vector2()> source) { S().screen = std::move(source); }

Vector2 Input::screenSize() {
  if (S().screen) {
    Vector2 v = S().screen();
    // Sizes below one pixel fall through to the default, which keeps Normalize from dividing by
    // zero.
    if (v.x >= 1 && v.y >= 1) return v;
  }
  return {1280, 720};
}

Vector2 Input::Normalize(const Vector2& pixels) {
  Vector2 s = screenSize();
  return {pixels.x / s.x, pixels.y / s.y};
}

void Input::Post(const InputEvent& e) { S().queue.push_back(e); }

void Input::SimulateKeyDown(KeyCode key) {
  InputEvent e;
  e.kind = InputEvent::Kind::KeyDown;
  e.key = key;
  Post(e);
}
void Input::SimulateKeyUp(KeyCode key) {
  InputEvent e;
  e.kind = InputEvent::Kind::KeyUp;
  e.key = key;
  Post(e);
}
void Input::SimulateMouseMove(const Vector2& position) {
  InputEvent e;
  e.kind = InputEvent::Kind::MouseMove;
  e.position = position;
  Post(e);
}
void Input::SimulateMouseButton(int button, bool down, const Vector2& position) {
  InputEvent e;
  e.kind = down ? InputEvent::Kind::MouseButtonDown : InputEvent::Kind::MouseButtonUp;
  e.button = button;
  e.position = position;
  Post(e);
}
void Input::SimulateTouch(int fingerId, TouchPhase phase, const Vector2& position) {
  InputEvent e;
  e.fingerId = fingerId;
  e.position = position;
  switch (phase) {
    case TouchPhase::Began: e.kind = InputEvent::Kind::FingerDown; break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary: e.kind = InputEvent::Kind::FingerMove; break;
    case TouchPhase::Ended: e.kind = InputEvent::Kind::FingerUp; break;
    case TouchPhase::Canceled: e.kind = InputEvent::Kind::FingerCancel; break;
  }
  Post(e);
}

void Input::SimulateText(std::string utf8) {
  InputEvent e;
  e.kind = InputEvent::Kind::Text;
  e.text = std::move(utf8);
  Post(e);
}

void Input::Update() {
  State& s = S();
  // Runs before the queue is taken, so any event posted here counts in this frame.
  InputScript::Pump();

  s.down.fill(false);
  s.up.fill(false);
  s.mouseDown.fill(false);
  s.mouseUp.fill(false);
  s.wheel = Vector2::zero;
  s.text.clear();
  // Ended fingers were kept for one frame so that their last phase could be read.
  std::erase_if(s.fingers, [](const Finger& f) { return f.endedThisFrame; });
  for (auto& f : s.fingers) {
    f.framePosition = f.touch.position;
    f.touch.phase = TouchPhase::Stationary;
    f.beganThisFrame = false;
  }

  Applier applier;
  // Taken out first, so an event posted while applying lands in the emptied queue and not in the
  // list being walked.
  auto events = std::move(s.queue);
  s.queue.clear();
  for (const InputEvent& e : events) applier.Apply(e);
  // The desktop mapping's virtual fingers follow the keys as they are now.
  DesktopControls::Apply([&](const InputEvent& e) { applier.Apply(e); });
  // Anything posted while applying (none today) follows what had to wait.
  applier.deferred.insert(applier.deferred.end(), s.queue.begin(), s.queue.end());
  s.queue = std::move(applier.deferred);

  const float now = Time::unscaledTime;
  s.touches.clear();
  for (auto& f : s.fingers) {
    f.touch.deltaPosition = f.beganThisFrame ? Vector2::zero : f.touch.position - f.framePosition;
    // Must come before lastChange is moved to now, or a moving finger would always report 0.
    f.touch.deltaTime = now - f.lastChange;
    if (f.touch.phase != TouchPhase::Stationary) f.lastChange = now;
    s.touches.push_back(f.touch);
  }

  const float dt = Time::unscaledDeltaTime;
  s.horizontal = SmoothAxis(s.horizontal, RawHorizontal(), dt);
  s.vertical = SmoothAxis(s.vertical, RawVertical(), dt);

  // Comes last, so that handlers see this frame's finished keys, touches and axes.
  Gestures::Process(s.touches);
}

void Input::Reset() {
  State& s = S();
  // Only the screen source survives. Queued events and held keys are dropped without any key ups
  // or finger cancels.
  auto screen = std::move(s.screen);
  s = State{};
  s.screen = std::move(screen);
  InputScript::Stop();
  DesktopControls::Reset();
  Gestures::Reset();
}

}  // namespace engine
