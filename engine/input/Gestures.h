// The gesture facility: turns the frame's touches into touch start, swipe, touch up, long tap,
// taps and their siblings, and calls the handlers registered for each. Runs at the end of the
// Input phase, so handlers see this frame's touches. Handlers may subscribe and unsubscribe
// (themselves or others) while being called; an unsubscribed handler is not called again.
#pragma once
#include <functional>

#include "engine/core/Vector2.h"
#include "engine/input/Gesture.h"
#include "engine/input/Touch.h"

namespace engine {

struct GestureSettings {
  float stationaryTolerance = 15;  // pixels a finger may drift before it swipes
  float longTapTime = 1.0f;        // seconds held still before a long tap starts
  float doubleTapTime = 0.3f;      // seconds between the taps of a double tap
};

class Gestures {
 public:
  using Handler = std::function<void(const Gesture&)>;

  // Returns an id for Unsubscribe (never 0).
  static int Subscribe(GestureType type, Handler handler);
  static void Unsubscribe(int id);
  static int handlerCount();

  // The UI installs its "is this pixel over a UI element" test; without one (or given an empty
  // function) nothing is over UI.
  static void SetOverUiTest(std::function<bool(const Vector2& pixels)> test);
  static bool IsOverUi(const Vector2& pixels);
  // Whether the finger, if down, is over the UI now.
  static bool IsFingerOverUi(int fingerIndex);

  static GestureSettings& settings();

  // Called by Input::Update with the frame's touches.
  static void Process(const std::vector<Touch>& touches);
  // Drops every handler and finger; settings back to defaults; the over-UI test stays (tests).
  static void Reset();
};

}  // namespace engine
