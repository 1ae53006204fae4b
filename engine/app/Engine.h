// The frame loop. One Step is, in this order:
//   1. the clock advances (scaled and unscaled), then the Input hooks;
//   2. fixed steps: while scaled time owes a whole fixedDeltaTime, FixedUpdate of every started
//      behaviour, then the FixedStep hooks (physics, trigger and contact callbacks); at most
//      maxFixedStepsPerFrame run, and what a slow frame owes beyond that is dropped;
//   3. Start of the behaviours added since, then the PreUpdate hooks (network, HTTP);
//   4. Update, then the routines, then the PostRoutines hooks (animators, agents);
//   5. LateUpdate, then the Render and PostRender hooks (drawing, audio, services);
//   6. end-of-frame routines, the EndOfFrame hooks, then due destroys, the destroy queue and a
//      requested scene load.
// Headless frames advance a fake clock by a fixed step.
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
  std::string dataDir;     // "" = the XDG data directory
  std::string firstScene;  // "" = build index 0
  int maxFixedStepsPerFrame = 8;
  // A headless demo run of the app: the game may start a match by itself (tests leave it off).
  bool autoplay = false;
  // The demo plays the game's tutorial instead of a match.
  bool autoplayTutorial = false;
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
  static bool autoplayTutorial() { return autoplay_ && autoplayTutorial_; }
  static bool headless() { return headless_; }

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
  static bool autoplayTutorial_;
  static bool headless_;
  static bool inFrame_;
};

}  // namespace engine
