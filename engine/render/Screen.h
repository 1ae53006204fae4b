// The screen the game draws to, in pixels: the window's drawable size, or a virtual screen of a
// set size when headless (1280x720 at 96 dpi unless a test or the window says otherwise).
#pragma once

namespace engine {

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  static float dpi() { return dpi_; }
  // Sizes below 1 pixel are taken as 1.
  static void SetSize(int width, int height);
  static void SetDpi(float dpi) { dpi_ = dpi > 0 ? dpi : 96.0f; }
  // Back to the default virtual screen.
  static void Reset();
  // Bumped on every size change, so layouts know when to run again.
  static unsigned version() { return version_; }

 private:
  static inline int width_ = 1280;
  static inline int height_ = 720;
  static inline float dpi_ = 96.0f;
  static inline unsigned version_ = 1;
};

}  // namespace engine
