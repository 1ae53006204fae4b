// The headless backend (see RenderBackend.h): remembers clears, draws nothing.
#pragma once
#include "engine/render/RenderBackend.h"

namespace engine {

// Takes the place of a drawing backend with two counters and one screen colour; a render texture's
// clear colour is stored in the texture itself, so clearing the screen does not change what a
// texture reads back.
class NullRenderBackend final : public RenderBackend {
 public:
  const char* name() const override { return "null"; }
  bool drawsPixels() const override { return false; }
  void RenderPass(const CameraPass& pass, const std::vector<DrawItem>& items) override;
  void ClearScreen(const Color& color) override { screenClear_ = color; }
  bool ReadPixels(RenderTexture* source, int x, int y, int width, int height, std::vector<Color32>& out) override;
  std::uintptr_t NativeTexture(const Texture&) override { return 0; }
  void Forget(std::uint64_t) override {}

  // Both totals run from construction and are not reset.
  int passesRendered() const { return passes_; }
  std::size_t itemsDrawn() const { return items_; }

 private:
  Color screenClear_ = Color::black;
  int passes_ = 0;
  std::size_t items_ = 0;
};

}  // namespace engine
