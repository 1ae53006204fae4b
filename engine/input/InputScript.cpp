// Building, parsing and playing input scripts.
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/FileRead.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/json/DataFile.h"

namespace engine {

namespace {

using K = InputEvent::Kind;

// A drag from the frame its FingerDown is posted until its FingerUp. Both ends are already in
// pixels, so a change of screen size midway does not bend the path, and start is on the unscaled
// clock, not relative to the script.
struct ActiveDrag {
  int finger = 0;
  Vector2 from, to;
  double start = 0;
  double seconds = 0;
  bool arrived = false;
};

// Playback state, reset as a whole by assigning Player{}. Steps timed in seconds and in frames sit
// in separate sorted queues because the two units cannot be ordered against each other; nextSecond
// and nextFrame are the first unposted entry of each.
struct Player {
  bool active = false;
  bool started = false;
  double startTime = 0;
  int startFrame = 0;
  std::vector<InputScript::Step> bySeconds, byFrame;
  std::size_t nextSecond = 0, nextFrame = 0;
  std::vector<ActiveDrag> drags;
};

// One player for the whole process, built on first use, so only one script runs at a time.
Player& P() {
  static Player p;
  return p;
}

InputEvent FingerEvent(K kind, int finger, Vector2 pos) {
  InputEvent e;
  e.kind = kind;
  e.fingerId = finger;
  e.position = pos;
  return e;
}

// Reads the screen size when the step is posted, not when the script is built: (0.5, 0.25) on a
// 1280 x 720 screen gives (640, 180).
Vector2 Resolve(Vector2 p, bool normalised) {
  if (!normalised) return p;
  Vector2 s = Input::screenSize();
  return {p.x * s.x, p.y * s.y};
}

// A drag's clock starts at the frame that posts its FingerDown, not at the time the step was due,
// so a late frame does not shorten the drag.
void PostStep(const InputScript::Step& step, double now) {
  InputEvent e = step.event;
  e.position = Resolve(e.position, step.normalised);
  Input::Post(e);
  if (step.drag)
    P().drags.push_back({e.fingerId, e.position, Resolve(step.to, step.normalised), now, step.seconds, false});
}

// The finite check runs after out is written, so out may have changed even when this returns
// false.
bool ReadVec(const Json& j, Vector2& out) {
  if (!j.IsArray() || j.Size() != 2 || !j[0].IsNumber() || !j[1].IsNumber()) return false;
  out = Vector2(j[0].AsFloat(), j[1].AsFloat());
  return std::isfinite(out.x) && std::isfinite(out.y);
}

}  // namespace

// Appends without sorting; Play orders the steps later. Drag relies on the new step being the last
// one.
InputScript& InputScript::Add(ScriptTime at, InputEvent e, bool normalised) {
  Step s;
  s.at = at;
  s.event = e;
  s.normalised = normalised;
  steps_.push_back(s);
  return *this;
}

// Sums in double and clamps, so a huge hold lands on the last frame instead of wrapping to a
// frame before the press.
ScriptTime InputScript::After(ScriptTime at, double hold) {
  // Written as a negation so that NaN, which fails every comparison, becomes 0 as well.
  if (!(hold >= 0)) hold = 0;
  if (at.frame >= 0) {
    // A frame hold is rounded and lasts at least one frame, so press and release never share one.
    // At frame 3, Press's default hold of 0.1 rounds to 0, is raised to 1 and releases at frame 4.
    const double frame = static_cast<double>(at.frame) + std::max(1.0, std::round(hold));
    constexpr int kLast = std::numeric_limits<int>::max();
    return Frame(frame >= kLast ? kLast : static_cast<int>(frame));
  }
  // With a hold of 0 both steps are due at the same time; they are then posted in the order added,
  // press first.
  return ScriptTime(std::min(at.seconds + hold, std::numeric_limits<double>::max()));
}

InputScript& InputScript::KeyDown(ScriptTime at, KeyCode key) {
  InputEvent e;
  e.kind = K::KeyDown;
  e.key = key;
  return Add(at, e);
}
InputScript& InputScript::KeyUp(ScriptTime at, KeyCode key) {
  InputEvent e;
  e.kind = K::KeyUp;
  e.key = key;
  return Add(at, e);
}
InputScript& InputScript::Press(ScriptTime at, KeyCode key, double hold) {
  KeyDown(at, key);
  return KeyUp(After(at, hold), key);
}
InputScript& InputScript::TouchDown(ScriptTime at, int finger, Vector2 pos, bool normalised) {
  return Add(at, FingerEvent(K::FingerDown, finger, pos), normalised);
}
InputScript& InputScript::TouchMove(ScriptTime at, int finger, Vector2 pos, bool normalised) {
  return Add(at, FingerEvent(K::FingerMove, finger, pos), normalised);
}
InputScript& InputScript::TouchUp(ScriptTime at, int finger, Vector2 pos, bool normalised) {
  return Add(at, FingerEvent(K::FingerUp, finger, pos), normalised);
}
InputScript& InputScript::TouchCancel(ScriptTime at, int finger) {
  return Add(at, FingerEvent(K::FingerCancel, finger, {}));
}
InputScript& InputScript::Tap(ScriptTime at, int finger, Vector2 pos, double hold, bool normalised) {
  TouchDown(at, finger, pos, normalised);
  return TouchUp(After(at, hold), finger, pos, normalised);
}
InputScript& InputScript::Drag(ScriptTime at, int finger, Vector2 from, Vector2 to, double seconds, bool normalised) {
  Add(at, FingerEvent(K::FingerDown, finger, from), normalised);
  // Only the FingerDown is stored as a step. The flag makes PostStep register an ActiveDrag, from
  // which Pump produces the moves and the final FingerUp.
  steps_.back().drag = true;
  steps_.back().to = to;
  // Negative and NaN durations become 0; such a drag arrives on the first Pump after its
  // FingerDown.
  steps_.back().seconds = std::max(0.0, seconds);
  return *this;
}
InputScript& InputScript::MouseMove(ScriptTime at, Vector2 pos) {
  InputEvent e;
  e.kind = K::MouseMove;
  e.position = pos;
  return Add(at, e);
}
InputScript& InputScript::MouseButton(ScriptTime at, int button, bool down, Vector2 pos) {
  InputEvent e;
  e.kind = down ? K::MouseButtonDown : K::MouseButtonUp;
  e.button = button;
  e.position = pos;
  return Add(at, e);
}

// Stops at the first bad event and returns nothing of the script, with the event's zero-based
// index in the error. Each failing return uses the comma operator to set the error and then yield
// nullopt.
std::optional<InputScript> InputScript::Parse(std::string_view text, std::string& error) {
  std::string why;
  const std::optional<Json> doc = Json::Parse(text, &why);
  if (!doc) return error = "not valid JSON: " + why, std::nullopt;
  if (!(*doc)["events"].IsArray()) return error = "expected {\"events\": [...]}", std::nullopt;
  InputScript script;
  int index = 0;
  for (const Json& ev : (*doc)["events"].Items()) {
    std::string where = "event " + std::to_string(index++) + ": ";
    if (!ev.IsObject()) return error = where + "expected an object", std::nullopt;
    std::optional<ScriptTime> at;
    // A valid "at" wins over "frame". The upper bound on frames keeps the cast to int in range.
    if (ev.Contains("at") && ev["at"].IsNumber() && std::isfinite(ev["at"].AsDouble()) && ev["at"].AsDouble() >= 0)
      at = ScriptTime(ev["at"].AsDouble());
    else if (ev.Contains("frame") && ev["frame"].IsInteger() && ev["frame"].AsInt() >= 0 &&
             ev["frame"].AsInt() < (1LL << 30))
      at = Frame(static_cast<int>(ev["frame"].AsInt()));
    if (!at) return error = where + "needs \"at\" (seconds >= 0) or \"frame\" (a whole number >= 0)", std::nullopt;
    std::string action = ev.Contains("action") && ev["action"].IsString() ? ev["action"].AsString() : "";
    // The default depends on the unit of the step's time: one frame or 0.1 seconds. It is always
    // passed on, so a parsed tap does not use Tap's own default of 0.05.
    double hold = ev.Contains("hold") && ev["hold"].IsNumber() ? ev["hold"].AsDouble() : (at->frame >= 0 ? 1 : 0.1);
    if (!std::isfinite(hold) || hold < 0) return error = where + "bad \"hold\"", std::nullopt;

    if (ev.Contains("key")) {
      // A value that is not a string, an unknown name and the name "None" all end up as
      // KeyCode::None and are refused.
      KeyCode key = ev["key"].IsString() ? KeyCodeFromName(ev["key"].AsString()) : KeyCode::None;
      if (key == KeyCode::None) return error = where + "unknown key", std::nullopt;
      if (action == "down") script.KeyDown(*at, key);
      else if (action == "up") script.KeyUp(*at, key);
      else if (action == "press") script.Press(*at, key, hold);
      else return error = where + "key action must be down, up or press", std::nullopt;
      continue;
    }
    Vector2 pos;
    bool normalised = false;
    bool hasPos = false;
    if (ev.Contains("pos")) hasPos = ReadVec(ev["pos"], pos);
    else if (ev.Contains("npos")) hasPos = normalised = ReadVec(ev["npos"], pos);
    if (ev.Contains("mouse")) {
      std::string m = ev["mouse"].IsString() ? ev["mouse"].AsString() : "";
      if (!hasPos) return error = where + "mouse needs \"pos\"", std::nullopt;
      // Checked at full width: a number past 32 bits must not wrap onto a valid button.
      std::int64_t button = 0;
      const bool buttonOk = !ev.Contains("button") || (ev["button"].IsInteger() && ev["button"].ToInt(button, 0, 2));
      if (!buttonOk) return error = where + "button must be 0, 1 or 2", std::nullopt;
      if (m == "move") script.MouseMove(*at, pos);
      else if (m == "down" || m == "up") script.MouseButton(*at, static_cast<int>(button), m == "down", pos);
      else return error = where + "mouse must be move, down or up", std::nullopt;
      continue;
    }
    if (ev.Contains("touch")) {
      // Finger numbers must not be negative, since Pump marks a finished drag with finger -1.
      if (!ev["touch"].IsInteger() || ev["touch"].AsInt() < 0 || ev["touch"].AsInt() > 1000)
        return error = where + "touch must be a finger number 0..1000", std::nullopt;
      int finger = ev["touch"].AsInt();
      // Handled before the position check because a cancel needs no position.
      if (action == "cancel") {
        script.TouchCancel(*at, finger);
        continue;
      }
      if (!hasPos) return error = where + "touch needs \"pos\" or \"npos\"", std::nullopt;
      if (action == "down") script.TouchDown(*at, finger, pos, normalised);
      else if (action == "move") script.TouchMove(*at, finger, pos, normalised);
      else if (action == "up") script.TouchUp(*at, finger, pos, normalised);
      else if (action == "tap") script.Tap(*at, finger, pos, hold, normalised);
      else if (action == "drag") {
        Vector2 to;
        // The end must use the same unit as the start: "npos" pairs with "nto" and "pos" with
        // "to", as one flag covers both points of the step.
        bool ok = normalised ? ev.Contains("nto") && ReadVec(ev["nto"], to)
                             : ev.Contains("to") && ReadVec(ev["to"], to);
        // A missing duration becomes -1 so that the check below refuses it, while an explicit 0
        // passes.
        double secs = ev.Contains("seconds") && ev["seconds"].IsNumber() ? ev["seconds"].AsDouble() : -1;
        if (!ok || !std::isfinite(secs) || secs < 0)
          return error = where + "drag needs \"to\" (or \"nto\") and \"seconds\" >= 0", std::nullopt;
        script.Drag(*at, finger, pos, to, secs, normalised);
      } else {
        return error = where + "touch action must be down, move, up, cancel, tap or drag", std::nullopt;
      }
      continue;
    }
    return error = where + "needs \"key\", \"touch\" or \"mouse\"", std::nullopt;
  }
  return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file, std::string& error) {
  const std::optional<std::string> text = ReadWholeFile(file, kMaxScriptBytes, error);
  if (!text) return std::nullopt;
  auto s = Parse(*text, error);
  // Only parse errors get the file name added here; a read error is returned as ReadWholeFile set
  // it.
  if (!s) error = file.string() + ": " + error;
  return s;
}

void InputScript::Play(InputScript script) {
  Player& p = P();
  p = Player{};
  p.active = true;
  for (auto& s : script.steps_) (s.at.frame >= 0 ? p.byFrame : p.bySeconds).push_back(s);
  // The sort must be stable: steps due at the same moment have to keep the order they were added,
  // or a release could overtake its press.
  std::stable_sort(p.bySeconds.begin(), p.bySeconds.end(),
                   [](const Step& a, const Step& b) { return a.at.seconds < b.at.seconds; });
  std::stable_sort(p.byFrame.begin(), p.byFrame.end(),
                   [](const Step& a, const Step& b) { return a.at.frame < b.at.frame; });
}

// Drops the remaining steps and drags without posting releases for anything the script still holds
// down.
void InputScript::Stop() { P() = Player{}; }

bool InputScript::playing() { return P().active; }

void InputScript::Pump() {
  Player& p = P();
  if (!p.active) return;
  const double now = Time::unscaledTime;
  // The origin is taken at the first Pump, not in Play, so time spent in between does not count.
  if (!p.started) {
    p.started = true;
    p.startTime = now;
    p.startFrame = Time::frameCount;
  }
  const double elapsed = now - p.startTime;
  const int frames = Time::frameCount - p.startFrame;

  // Drags already under way move before this frame's new steps.
  for (auto& d : p.drags) {
    // The lift waits one Pump after the final move, so the finger is seen at its destination
    // before it goes up. Finger -1 marks the entry for removal after the loop.
    if (d.arrived) {
      Input::Post(FingerEvent(K::FingerUp, d.finger, d.to));
      d.finger = -1;
      continue;
    }
    // The fraction of the drag done: started at 2.0 for 0.5 seconds, at 2.25 it is 0.5, halfway
    // along. A zero duration counts as complete, which also avoids dividing by zero.
    double u = d.seconds > 0 ? (now - d.start) / d.seconds : 1;
    // The tolerance absorbs rounding in the time arithmetic, and the last move uses the exact end
    // point instead of an interpolated one.
    if (u >= 1 - 1e-9) {
      d.arrived = true;
      Input::Post(FingerEvent(K::FingerMove, d.finger, d.to));
    } else {
      Input::Post(FingerEvent(K::FingerMove, d.finger, Vector2::LerpUnclamped(d.from, d.to, static_cast<float>(u))));
    }
  }
  std::erase_if(p.drags, [](const ActiveDrag& d) { return d.finger < 0; });

  // Posts everything due up to now, so steps passed over by a long frame are caught up in order.
  // PostStep may add to drags, which is why this runs after the loop over them.
  while (p.nextFrame < p.byFrame.size() && p.byFrame[p.nextFrame].at.frame <= frames)
    PostStep(p.byFrame[p.nextFrame++], now);
  while (p.nextSecond < p.bySeconds.size() && p.bySeconds[p.nextSecond].at.seconds <= elapsed + 1e-9)
    PostStep(p.bySeconds[p.nextSecond++], now);

  // A zero-second drag as the last step takes three Pumps: down, move, then up, and only then does
  // playing() turn false.
  if (p.nextFrame >= p.byFrame.size() && p.nextSecond >= p.bySeconds.size() && p.drags.empty()) p.active = false;
}

}  // namespace engine
