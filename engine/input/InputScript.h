// Scripted input for headless runs and tests: timed key, mouse and touch events posted to Input
// frame by frame. A step is due at a time in unscaled seconds, or at a frame, counted from the
// first frame the script runs (the frame after Play). File format (JSON):
//   {"events": [
//     {"at": 0.5, "key": "Space", "action": "down" | "up" | "press", "hold": 0.1},
//     {"frame": 3, "touch": 1, "action": "down" | "move" | "up" | "cancel" | "tap",
//      "pos": [x, y] | "npos": [nx, ny], "hold": 2},
//     {"at": 1, "touch": 0, "action": "drag", "pos": [x, y], "to": [x, y], "seconds": 0.5},
//     {"at": 2, "mouse": "move" | "down" | "up", "button": 0, "pos": [x, y]}]}
// "pos" is in pixels from the bottom-left corner, "npos"/"nto" normalised to the screen. The
// "hold" of press and tap is in the unit of the step's time (seconds, or frames for "frame").
// A drag goes down at "pos", moves each frame for "seconds", and lifts a frame after arriving.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"

namespace engine {

// When a step is due: seconds (implicitly from a number) or InputScript::Frame(n).
struct ScriptTime {
  double seconds = -1;
  int frame = -1;
  ScriptTime(double s) : seconds(s) {}  // NOLINT: a plain number means seconds
  ScriptTime(double s, int f) : seconds(s), frame(f) {}
};

class InputScript {
 public:
  static ScriptTime Frame(int n) { return ScriptTime(-1, n); }

  InputScript& KeyDown(ScriptTime at, KeyCode key);
  InputScript& KeyUp(ScriptTime at, KeyCode key);
  InputScript& Press(ScriptTime at, KeyCode key, double hold = 0.1);
  InputScript& TouchDown(ScriptTime at, int finger, Vector2 pos, bool normalised = false);
  InputScript& TouchMove(ScriptTime at, int finger, Vector2 pos, bool normalised = false);
  InputScript& TouchUp(ScriptTime at, int finger, Vector2 pos, bool normalised = false);
  InputScript& TouchCancel(ScriptTime at, int finger);
  InputScript& Tap(ScriptTime at, int finger, Vector2 pos, double hold = 0.05, bool normalised = false);
  InputScript& Drag(ScriptTime at, int finger, Vector2 from, Vector2 to, double seconds, bool normalised = false);
  InputScript& MouseMove(ScriptTime at, Vector2 pos);
  InputScript& MouseButton(ScriptTime at, int button, bool down, Vector2 pos);

  std::size_t size() const { return steps_.size(); }

  // The largest script file Load reads.
  static constexpr std::size_t kMaxScriptBytes = 4u << 20;

  // nullopt with the reason in `error` for malformed text; never throws.
  static std::optional<InputScript> Parse(std::string_view json, std::string& error);
  // Reads a regular file of at most kMaxScriptBytes; anything else is refused with a reason.
  static std::optional<InputScript> Load(const std::filesystem::path& file, std::string& error);

  // Replaces any running script; its first frame is the next Input phase.
  static void Play(InputScript script);
  static void Stop();
  // True until every step has been posted and every drag has lifted.
  static bool playing();
  // Posts the steps due now (Input::Update calls it first thing).
  static void Pump();

  struct Step {
    ScriptTime at{0};
    InputEvent event;
    bool normalised = false;
    bool drag = false;
    Vector2 to;
    double seconds = 0;
  };
  // In the order they were added.
  const std::vector<Step>& steps() const { return steps_; }

 private:
  InputScript& Add(ScriptTime at, InputEvent e, bool normalised = false);
  static ScriptTime After(ScriptTime at, double hold);
  std::vector<Step> steps_;
};

}  // namespace engine
