// The OpenGL 3.3 core backend (see RenderBackend.h for the contract). Needs a current GL
// context, which the platform module makes when it opens the window; GL objects live in the
// .cpp, so this header carries no GL types.
#pragma once
#include <memory>

#include "engine/render/RenderBackend.h"

namespace engine {

class GlRenderBackend final : public RenderBackend {
 public:
  // nullptr (with the reason in `error`) when the context lacks what the backend needs.
  static std::unique_ptr<GlRenderBackend> Create(std::string& error);
  ~GlRenderBackend() override;

  const char* name() const override { return "gl"; }
  bool drawsPixels() const override { return true; }
  void BeginFrame() override;
  void RenderPass(const CameraPass& pass, const std::vector<DrawItem>& items) override;
  void ClearScreen(const Color& color) override;
  bool ReadPixels(RenderTexture* source, int x, int y, int width, int height, std::vector<Color32>& out) override;
  std::uintptr_t NativeTexture(const Texture& texture) override;
  void Forget(std::uint64_t id) override;

  struct State;

 private:
  GlRenderBackend();
  std::unique_ptr<State> s_;
};

}  // namespace engine
