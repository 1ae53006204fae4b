// The frame loop: one frame is input, fixed steps, Start, Update, routines, LateUpdate,
// render, end of frame (PLATFORM order). Headless frames advance a fake clock by a fixed step.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct EngineOptions {
  bool headless = true;
  std::uint64_t seed = 0;
  std::string dataDir;   // "" = the XDG data directory
  std::string firstScene;  // "" = build index 0
  int maxFixedStepsPerFrame = 8;
  // A headless demo run of the app: the game may start a match by itself (tests leave it off).
  bool autoplay = false;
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
  static bool autoplay() { return autoplay_; }

  // Extra members of the summary line the app prints at exit: a name and a function giving the
  // member's JSON text, read just before shutdown. Modules register from static initialisers.
  static bool AddSummaryField(std::string name, std::function<std::string()> json);
  // Each field's name and current JSON text, in registration order.
  static std::vector<std::pair<std::string, std::string>> SummaryFields();

 private:
  static bool quitRequested_;
  static double fixedAccumulator_;
  static double realtime_;
  static int maxFixedSteps_;
  static bool autoplay_;
};

}  // namespace engine
