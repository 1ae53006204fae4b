// Building, parsing and playing input scripts.
#include "engine/input/InputScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

using K = InputEvent::Kind;

struct ActiveDrag {
  int finger = 0;
  Vector2 from, to;
  double start = 0;
  double seconds = 0;
  bool arrived = false;
};

struct Player {
  bool active = false;
  bool started = false;
  double startTime = 0;
  int startFrame = 0;
  std::vector<InputScript::Step> bySeconds, byFrame;
  std::size_t nextSecond = 0, nextFrame = 0;
  std::vector<ActiveDrag> drags;
};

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

Vector2 Resolve(Vector2 p, bool normalised) {
  if (!normalised) return p;
  Vector2 s = Input::screenSize();
  return {p.x * s.x, p.y * s.y};
}

void PostStep(const InputScript::Step& step, double now) {
  InputEvent e = step.event;
  e.position = Resolve(e.position, step.normalised);
  Input::Post(e);
  if (step.drag) P().drags.push_back({e.fingerId, e.position, Resolve(step.to, step.normalised), now, step.seconds, false});
}

bool ReadVec(const nlohmann::json& j, Vector2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = Vector2(j[0].get<float>(), j[1].get<float>());
  return std::isfinite(out.x) && std::isfinite(out.y);
}

// Regular files only, at most kMaxScriptBytes: a named pipe would block the start and a device
// file could be endless. Opened without blocking so that a pipe is refused, not waited on.
bool ReadBounded(const std::filesystem::path& file, std::string& out, std::string& error) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return error = "cannot open " + file.string(), false;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return error = file.string() + " is not a regular file", false;
  if (st.st_size > static_cast<off_t>(InputScript::kMaxScriptBytes))
    return error = file.string() + " is larger than " + std::to_string(InputScript::kMaxScriptBytes) + " bytes", false;
  out.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return error = "cannot read " + file.string(), false;
    if (n == 0) break;
    // The file may grow while it is read.
    if (out.size() + static_cast<std::size_t>(n) > InputScript::kMaxScriptBytes)
      return error = file.string() + " is larger than " + std::to_string(InputScript::kMaxScriptBytes) + " bytes", false;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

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
  if (!(hold >= 0)) hold = 0;
  if (at.frame >= 0) {
    const double frame = static_cast<double>(at.frame) + std::max(1.0, std::round(hold));
    constexpr int kLast = std::numeric_limits<int>::max();
    return Frame(frame >= kLast ? kLast : static_cast<int>(frame));
  }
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
  steps_.back().drag = true;
  steps_.back().to = to;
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

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string& error) {
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return error = "not valid JSON", std::nullopt;
  if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array())
    return error = "expected {\"events\": [...]}", std::nullopt;
  InputScript script;
  int index = 0;
  for (const auto& ev : doc["events"]) {
    std::string where = "event " + std::to_string(index++) + ": ";
    if (!ev.is_object()) return error = where + "expected an object", std::nullopt;
    std::optional<ScriptTime> at;
    if (ev.contains("at") && ev["at"].is_number() && std::isfinite(ev["at"].get<double>()) && ev["at"].get<double>() >= 0)
      at = ScriptTime(ev["at"].get<double>());
    else if (ev.contains("frame") && ev["frame"].is_number_integer() && ev["frame"].get<long long>() >= 0 &&
             ev["frame"].get<long long>() < (1LL << 30))
      at = Frame(static_cast<int>(ev["frame"].get<long long>()));
    if (!at) return error = where + "needs \"at\" (seconds >= 0) or \"frame\" (a whole number >= 0)", std::nullopt;
    std::string action = ev.contains("action") && ev["action"].is_string() ? ev["action"].get<std::string>() : "";
    double hold = ev.contains("hold") && ev["hold"].is_number() ? ev["hold"].get<double>() : (at->frame >= 0 ? 1 : 0.1);
    if (!std::isfinite(hold) || hold < 0) return error = where + "bad \"hold\"", std::nullopt;

    if (ev.contains("key")) {
      KeyCode key = ev["key"].is_string() ? KeyCodeFromName(ev["key"].get<std::string>()) : KeyCode::None;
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
    if (ev.contains("pos")) hasPos = ReadVec(ev["pos"], pos);
    else if (ev.contains("npos")) hasPos = normalised = ReadVec(ev["npos"], pos);
    if (ev.contains("mouse")) {
      std::string m = ev["mouse"].is_string() ? ev["mouse"].get<std::string>() : "";
      if (!hasPos) return error = where + "mouse needs \"pos\"", std::nullopt;
      // Checked at full width: a number past 32 bits must not wrap onto a valid button.
      const bool buttonOk = !ev.contains("button") || (ev["button"].is_number_unsigned() && ev["button"].get<std::uint64_t>() <= 2) ||
                            (ev["button"].is_number_integer() && ev["button"].get<long long>() >= 0 && ev["button"].get<long long>() <= 2);
      if (!buttonOk) return error = where + "button must be 0, 1 or 2", std::nullopt;
      const int button = ev.contains("button") ? static_cast<int>(ev["button"].get<long long>()) : 0;
      if (m == "move") script.MouseMove(*at, pos);
      else if (m == "down" || m == "up") script.MouseButton(*at, button, m == "down", pos);
      else return error = where + "mouse must be move, down or up", std::nullopt;
      continue;
    }
    if (ev.contains("touch")) {
      if (!ev["touch"].is_number_integer() || ev["touch"].get<long long>() < 0 || ev["touch"].get<long long>() > 1000)
        return error = where + "touch must be a finger number 0..1000", std::nullopt;
      int finger = ev["touch"].get<int>();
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
        bool ok = normalised ? ev.contains("nto") && ReadVec(ev["nto"], to) : ev.contains("to") && ReadVec(ev["to"], to);
        double secs = ev.contains("seconds") && ev["seconds"].is_number() ? ev["seconds"].get<double>() : -1;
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
  std::string text;
  if (!ReadBounded(file, text, error)) return std::nullopt;
  auto s = Parse(text, error);
  if (!s) error = file.string() + ": " + error;
  return s;
}

void InputScript::Play(InputScript script) {
  Player& p = P();
  p = Player{};
  p.active = true;
  for (auto& s : script.steps_) (s.at.frame >= 0 ? p.byFrame : p.bySeconds).push_back(s);
  std::stable_sort(p.bySeconds.begin(), p.bySeconds.end(), [](const Step& a, const Step& b) { return a.at.seconds < b.at.seconds; });
  std::stable_sort(p.byFrame.begin(), p.byFrame.end(), [](const Step& a, const Step& b) { return a.at.frame < b.at.frame; });
}

void InputScript::Stop() { P() = Player{}; }

bool InputScript::playing() { return P().active; }

void InputScript::Pump() {
  Player& p = P();
  if (!p.active) return;
  const double now = Time::unscaledTime;
  if (!p.started) {
    p.started = true;
    p.startTime = now;
    p.startFrame = Time::frameCount;
  }
  const double elapsed = now - p.startTime;
  const int frames = Time::frameCount - p.startFrame;

  // Drags already under way move before this frame's new steps.
  for (auto& d : p.drags) {
    if (d.arrived) {
      Input::Post(FingerEvent(K::FingerUp, d.finger, d.to));
      d.finger = -1;
      continue;
    }
    double u = d.seconds > 0 ? (now - d.start) / d.seconds : 1;
    if (u >= 1 - 1e-9) {
      d.arrived = true;
      Input::Post(FingerEvent(K::FingerMove, d.finger, d.to));
    } else {
      Input::Post(FingerEvent(K::FingerMove, d.finger, Vector2::LerpUnclamped(d.from, d.to, static_cast<float>(u))));
    }
  }
  std::erase_if(p.drags, [](const ActiveDrag& d) { return d.finger < 0; });

  while (p.nextFrame < p.byFrame.size() && p.byFrame[p.nextFrame].at.frame <= frames) PostStep(p.byFrame[p.nextFrame++], now);
  while (p.nextSecond < p.bySeconds.size() && p.bySeconds[p.nextSecond].at.seconds <= elapsed + 1e-9)
    PostStep(p.bySeconds[p.nextSecond++], now);

  if (p.nextFrame >= p.byFrame.size() && p.nextSecond >= p.bySeconds.size() && p.drags.empty()) p.active = false;
}

}  // namespace engine
