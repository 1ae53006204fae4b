// What the screen shows, as a texture or a PNG file: taken at the end of the frame, after the
// cameras and the UI have drawn (headless: a blank image of the screen's size).
#pragma once
#include <filesystem>

#include "engine/render/Texture2D.h"

namespace engine {

class ScreenCapture {
 public:
  // Writes the PNG at the end of this frame; a failure is logged.
  static void CaptureScreenshot(const std::filesystem::path& file);
  // The screen as drawn so far this frame.
  static Texture2DPtr CaptureScreenshotAsTexture();
};

}  // namespace engine
