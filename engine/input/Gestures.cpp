// Gesture recognition per finger: pending -> swiping or long-tapping -> lifted.
#include "engine/input/Gestures.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

// Turns each frame's touches into gesture events and calls the subscribed handlers. Process keeps
// a record per finger, which starts as Pending and becomes Swiping, or LongTapping and possibly
// Swiping after that; the state at lift decides which end events and taps follow. Dispatch fills
// in a Gesture only if someone listens for that type. Handlers may change the shared State while
// being called, so Dispatch walks a snapshot of the entries and Process works on a copy of the
// finger's record.
enum class FingerState { Pending, Swiping, LongTapping };

struct FingerRecord {
  int id = 0;
  FingerState state = FingerState::Pending;
  Vector2 start;
  float startTime = 0;
};

// The last simple tap of a finger id, kept after the finger lifts so that a later tap can pair
// with it.
struct LastTap {
  int id = 0;
  float time = 0;
  Vector2 position;
};

struct Entry {
  int id = 0;
  GestureType type = GestureType::TouchStart;
  Gestures::Handler handler;
  // Cleared by Unsubscribe. A running Dispatch may still hold the entry and checks this before
  // calling it.
  bool alive = true;
};

struct State {
  std::vector<std::shared_ptr<Entry>> entries;
  int nextId = 1;
  std::vector<FingerRecord> fingers;
  std::vector<LastTap> taps;
  std::function<bool(const Vector2&)> overUi;
  GestureSettings settings;
};

State& S() {
  static State s;
  return s;
}

// The larger axis decides and a tie counts as horizontal: (30, -30) gives Right, (10, -30) gives
// Down.
SwipeDirection DirectionOf(const Vector2& v) {
  if (v.sqrMagnitude() <= 0) return SwipeDirection::None;
  if (Mathf::Abs(v.x) >= Mathf::Abs(v.y)) return v.x > 0 ? SwipeDirection::Right : SwipeDirection::Left;
  return v.y > 0 ? SwipeDirection::Up : SwipeDirection::Down;
}

void Dispatch(GestureType type, const Touch& t, const FingerRecord& rec, int touchCount) {
  State& s = S();
  // Shared pointers keep an entry valid until the loop ends even if a handler unsubscribes it; an
  // entry added meanwhile is not called for this event.
  std::vector<std::shared_ptr<Entry>> targets;
  for (auto& e : s.entries)
    if (e->alive && e->type == type) targets.push_back(e);
  if (targets.empty()) return;
  Gesture g;
  g.type = type;
  g.fingerIndex = t.fingerId;
  g.touchCount = touchCount;
  g.position = t.position;
  g.normalizedPosition = Input::Normalize(t.position);
  g.startPosition = rec.start;
  g.deltaPosition = t.deltaPosition;
  g.swipeVector = t.position - rec.start;
  g.swipeLength = g.swipeVector.magnitude();
  g.swipe = DirectionOf(g.swipeVector);
  g.actionTime = Time::unscaledTime - rec.startTime;
  g.deltaTime = Time::unscaledDeltaTime;
  g.isOverGui = Gestures::IsOverUi(t.position);
  for (auto& e : targets)
    if (e->alive) e->handler(g);
}

}  // namespace

int Gestures::Subscribe(GestureType type, Handler handler) {
  State& s = S();
  auto e = std::make_shared<Entry>();
  e->id = s.nextId++;
  e->type = type;
  e->handler = std::move(handler);
  s.entries.push_back(e);
  return e->id;
}

void Gestures::Unsubscribe(int id) {
  auto& list = S().entries;
  for (auto& e : list)
    if (e->id == id) e->alive = false;
  std::erase_if(list, [](const std::shared_ptr<Entry>& e) { return !e->alive; });
}

int Gestures::handlerCount() { return static_cast<int>(S().entries.size()); }

void Gestures::SetOverUiTest(std::function<bool(const Vector2&)> test) { S().overUi = std::move(test); }

bool Gestures::IsOverUi(const Vector2& pixels) { return S().overUi && S().overUi(pixels); }

bool Gestures::IsFingerOverUi(int fingerIndex) {
  const Touch* t = Input::FindTouch(fingerIndex);
  // A finger that lifted this frame still counts, since its touch stays in the list for that
  // frame.
  return t && IsOverUi(t->position);
}

GestureSettings& Gestures::settings() { return S().settings; }

void Gestures::Process(const std::vector<Touch>& touches) {
  State& s = S();
  const float now = Time::unscaledTime;
  const int count = static_cast<int>(touches.size());
  // Fingers that vanished without an end (a reset) are forgotten.
  std::erase_if(s.fingers, [&](const FingerRecord& r) {
    return std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == r.id; });
  });

  for (const Touch& t : touches) {
    auto it = std::find_if(s.fingers.begin(), s.fingers.end(),
                           [&](const FingerRecord& r) { return r.id == t.fingerId; });
    // A finger first met in a later phase, for instance after a Reset while it was down, gets a
    // record starting here and now but no TouchStart.
    if (t.phase == TouchPhase::Began || it == s.fingers.end()) {
      if (it != s.fingers.end()) s.fingers.erase(it);
      s.fingers.push_back({t.fingerId, FingerState::Pending, t.position, now});
      if (t.phase == TouchPhase::Began) {
        Dispatch(GestureType::TouchStart, t, s.fingers.back(), count);
        continue;
      }
      it = std::prev(s.fingers.end());
    }
    // Handlers may touch the list; work on a copy of this finger's record.
    FingerRecord rec = *it;
    const GestureSettings& cfg = s.settings;

    if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) {
      Dispatch(GestureType::TouchDown, t, rec, count);
      // Measured from the start point, not the last frame, so slow drift adds up. At the default
      // tolerance of 15, exactly 15 pixels is not yet a swipe.
      bool beyond = Vector2::Distance(t.position, rec.start) > cfg.stationaryTolerance;
      if (rec.state != FingerState::Swiping && beyond) {
        if (rec.state == FingerState::LongTapping) Dispatch(GestureType::LongTapEnd, t, rec, count);
        rec.state = FingerState::Swiping;
        Dispatch(GestureType::SwipeStart, t, rec, count);
        Dispatch(GestureType::Swipe, t, rec, count);
      } else if (rec.state == FingerState::Swiping) {
        // A finger resting in mid-swipe sends no Swipe but stays Swiping, so returning to its
        // start can't turn it into a tap or long tap.
        if (t.phase == TouchPhase::Moved) Dispatch(GestureType::Swipe, t, rec, count);
      } else if (rec.state == FingerState::Pending && now - rec.startTime >= cfg.longTapTime) {
        rec.state = FingerState::LongTapping;
        Dispatch(GestureType::LongTapStart, t, rec, count);
      } else if (rec.state == FingerState::LongTapping) {
        Dispatch(GestureType::LongTap, t, rec, count);
      }
      // Looked up again by id, because a handler may have reset the list and invalidated `it`.
      for (auto& r : s.fingers)
        if (r.id == rec.id) r.state = rec.state;
      continue;
    }

    // Ended or cancelled.
    std::erase_if(s.fingers, [&](const FingerRecord& r) { return r.id == rec.id; });
    // A cancelled swipe or long tap gets its end event too, ahead of Cancel, so starts and ends
    // stay paired.
    if (rec.state == FingerState::Swiping) Dispatch(GestureType::SwipeEnd, t, rec, count);
    if (rec.state == FingerState::LongTapping) Dispatch(GestureType::LongTapEnd, t, rec, count);
    if (t.phase == TouchPhase::Canceled) {
      Dispatch(GestureType::Cancel, t, rec, count);
    } else if (rec.state == FingerState::Pending) {
      auto tap = std::find_if(s.taps.begin(), s.taps.end(), [&](const LastTap& l) { return l.id == rec.id; });
      // Time runs from lift to lift. With the default settings, a lift 0.25 s after the last tap
      // and 20 pixels from it is a double tap, as the limits are 0.3 s and 30 pixels.
      bool dbl = tap != s.taps.end() && now - tap->time <= cfg.doubleTapTime &&
                 Vector2::Distance(tap->position, t.position) <= cfg.stationaryTolerance * 2;
      if (dbl) {
        // Forgotten, so that a third quick tap starts afresh: three taps give SimpleTap,
        // DoubleTap, SimpleTap.
        s.taps.erase(tap);
        Dispatch(GestureType::DoubleTap, t, rec, count);
      } else {
        if (tap == s.taps.end()) {
          s.taps.push_back({rec.id, now, t.position});
        } else {
          tap->time = now;
          tap->position = t.position;
        }
        Dispatch(GestureType::SimpleTap, t, rec, count);
      }
    }
    Dispatch(GestureType::TouchUp, t, rec, count);
  }
}

void Gestures::Reset() {
  // Moved out and back, because the fresh State would drop it. Ids start at 1 again, so an id from
  // before a reset must not be used after it.
  auto overUi = std::move(S().overUi);
  S() = State{};
  S().overUi = std::move(overUi);
}

}  // namespace engine
