/*
 * Counts passes and items, and answers pixel reads with the last clear colour of the texture or
 * screen.
 */
#include "engine/render/NullRenderBackend.h"

#include "engine/render/RenderTexture.h"

namespace engine {

void NullRenderBackend::RenderPass(const CameraPass& pass, const std::vector<DrawItem>& items) {
  ++passes_;
  items_ += items.size();
  // Passes with other flags keep the earlier colour.
  if (pass.clearFlags != CameraClearFlags::SolidColor && pass.clearFlags != CameraClearFlags::Skybox) return;
  if (pass.target) pass.target->lastClearColor = pass.background;
  else screenClear_ = pass.background;
}

bool NullRenderBackend::ReadPixels(RenderTexture* source, int, int, int width, int height, std::vector<Color32>& out) {
  // On failure out is untouched. The position is ignored, since every pixel is the same.
  if (width <= 0 || height <= 0) return false;
  Color32 c(source ? source->lastClearColor : screenClear_);
  out.assign(static_cast<std::size_t>(width) * height, c);
  return true;
}

}  // namespace engine
