/*
 * Collects file paths during the frame, then reads the screen once in an end-of-frame hook and
 * writes the same PNG bytes to each path.
 */
#include "engine/render/ScreenCapture.h"

#include <fstream>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {
std::vector<std::filesystem::path>& Pending() {
  static std::vector<std::filesystem::path> p;
  return p;
}

[[maybe_unused]] const bool kRegistered = FrameHooks::Add(FramePhase::EndOfFrame, [] {
  // The queue is emptied before the capture, so a path is written once; clear() makes the
  // moved-from vector certainly empty.
  auto files = std::move(Pending());
  Pending().clear();
  if (files.empty()) return;
  Texture2DPtr shot = ScreenCapture::CaptureScreenshotAsTexture();
  std::vector<std::uint8_t> png = shot->EncodeToPNG();
  for (const auto& f : files) {
    std::ofstream out(f, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size())))
      Debug::LogWarning("screenshot: cannot write " + f.string());
  }
});
}  // namespace

void ScreenCapture::CaptureScreenshot(const std::filesystem::path& file) { Pending().push_back(file); }

Texture2DPtr ScreenCapture::CaptureScreenshotAsTexture() {
  auto shot = std::make_shared<Texture2D>(Screen::width(), Screen::height());
  // ReadPixels reads the active render target, so null selects the screen here and the caller's
  // target is put back afterwards.
  auto keep = RenderTexture::active();
  RenderTexture::SetActive(nullptr);
  shot->ReadPixels(Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())), 0, 0);
  RenderTexture::SetActive(keep);
  shot->Apply();
  return shot;
}

}  // namespace engine
