/*
 * Holds the screen size, at least 1 x 1, and raises the version only when the size really changes.
 */
#include "engine/render/Screen.h"

namespace engine {

void Screen::SetSize(int width, int height) {
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  ++version_;
}

void Screen::Reset() {
  SetSize(1280, 720);
  dpi_ = 96.0f;
}

}  // namespace engine
