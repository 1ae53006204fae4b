// Frame clock read by everything and advanced only by the frame loop (engine/app).
// Headless runs step these by a fixed amount per frame, never from the wall clock.
#pragma once

namespace engine {

struct Time {
  static inline float time = 0.0f;
  // Scaled by timeScale. While inFixedStep is true the frame loop sets it to fixedDeltaTime.
  static inline float deltaTime = 0.0f;
  static inline float unscaledTime = 0.0f;
  static inline float unscaledDeltaTime = 0.0f;
  static inline float fixedDeltaTime = 0.02f;
  static inline float fixedTime = 0.0f;
  static inline float timeScale = 1.0f;
  static inline int frameCount = 0;
  static inline double realtimeSinceStartup = 0.0;
  static inline bool inFixedStep = false;

  static void Reset() {
    time = 0.0f;
    deltaTime = 0.0f;
    unscaledTime = 0.0f;
    unscaledDeltaTime = 0.0f;
    fixedDeltaTime = 0.02f;
    fixedTime = 0.0f;
    timeScale = 1.0f;
    frameCount = 0;
    realtimeSinceStartup = 0.0;
    inFixedStep = false;
  }
};

}  // namespace engine
