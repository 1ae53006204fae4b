// Where engine modules plug their work into the frame (physics after the fixed updates, the
// room client before Update, drawing after LateUpdate...), into the app's lifecycle events, and
// into the reset that gives every test world a fresh start. A module registers once, from a
// static initialiser in its own .cpp; this module depends on nothing, so any module may use it.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class FramePhase {
  Input,         // first: read devices or the input script
  FixedStep,     // after each FixedUpdate pass (physics step, trigger and contact callbacks)
  PreUpdate,     // after Start, before Update (network messages, HTTP completions)
  PostRoutines,  // after the routines phase, before LateUpdate (animators)
  Render,        // after LateUpdate
  PostRender,    // audio mixing, notifications
  EndOfFrame,    // after end-of-frame routines, before destroys and scene loads
};

// WindowOpened: a desktop window exists, so modules may open their devices (the sound card).
enum class AppEvent { Quit, Pause, Resume, FocusLost, FocusGained, WindowOpened };

// Reset order: the scene's objects go first (their OnDestroy may still use other modules),
// then routines nothing owns any more, then every other module, then the frame clock.
namespace ResetOrder {
inline constexpr int Objects = -200;
inline constexpr int Routines = -100;
inline constexpr int Module = 0;
inline constexpr int Clock = 100;
}  // namespace ResetOrder

class FrameHooks {
 public:
  // Lower `order` runs first within a phase.
  static bool Add(FramePhase phase, std::function<void()> fn, int order = 0);
  static bool OnAppEvent(std::function<void(AppEvent)> fn);
  // Module state that must not leak from one test world to the next. `check` (optional) says
  // what the module still holds after its reset ("" when nothing); a test world fails on it.
  static bool OnReset(std::string module, std::function<void()> reset, std::function<std::string()> check = {},
                      int order = ResetOrder::Module);
  static void ResetModules();
  // "<module>: <what is left>" for every module whose check is not clean, in reset order.
  static std::vector<std::string> Leftovers();
  static void Run(FramePhase phase);
  static void Raise(AppEvent e);
};

}  // namespace engine
