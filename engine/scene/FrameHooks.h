// Where engine modules plug their work into the frame (physics after the fixed updates, the
// room client before Update, drawing after LateUpdate...) and into the app's lifecycle events.
// A module registers once, usually from a static initialiser in its own .cpp.
#pragma once
#include <functional>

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

class FrameHooks {
 public:
  // Lower `order` runs first within a phase.
  static bool Add(FramePhase phase, std::function<void()> fn, int order = 0);
  static bool OnAppEvent(std::function<void(AppEvent)> fn);
  // Module state that must not leak from one test world to the next (the room client...).
  static bool OnReset(std::function<void()> fn);
  static void ResetModules();
  static void Run(FramePhase phase);
  static void Raise(AppEvent e);
};

}  // namespace engine
