// The frame loop: one frame is input, fixed steps, Start, Update, routines, LateUpdate,
// render, end of frame (PLATFORM order). Headless frames advance a fake clock by a fixed step.
#pragma once
#include <cstdint>
#include <string>

namespace engine {

struct EngineOptions {
  bool headless = true;
  std::uint64_t seed = 0;
  std::string dataDir;   // "" = the XDG data directory
  std::string firstScene;  // "" = build index 0
  int maxFixedStepsPerFrame = 8;
};

class Engine {
 public:
  static void Boot(const EngineOptions& options);
  // One frame of `deltaSeconds` unscaled time.
  static void Step(double deltaSeconds);
  // Quit requested by the game or the window; the drivers stop at the end of the frame.
  static void RequestQuit() { quitRequested_ = true; }
  static bool quitRequested() { return quitRequested_; }
  // Quit events (OnApplicationQuit, prefs flush), then everything is destroyed.
  static void Shutdown();
  static void SetRealtime(double seconds) { realtime_ = seconds; }

 private:
  static bool quitRequested_;
  static double fixedAccumulator_;
  static double realtime_;
  static int maxFixedSteps_;
};

}  // namespace engine
