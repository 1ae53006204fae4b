// A texture cameras draw into (Camera::targetTexture) and images show (RawImage); the gl
// backend keeps a framebuffer for it. Named ones are shared between the camera and the images
// that scene data points at.
#pragma once
#include <memory>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/render/Texture.h"

namespace engine {

class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height, int depth = 24);

  int depth() const { return depth_; }
  // Backends allocate on first use; these exist for code that manages it explicitly.
  bool Create();
  void Release();
  bool IsCreated() const { return created_; }
  // Sizes below 1 are taken as 1; the backend reallocates at the next use.
  void SetSize(int width, int height);

  // What ReadPixels reads from; nullptr reads the screen.
  static std::shared_ptr<RenderTexture> active();
  static void SetActive(std::shared_ptr<RenderTexture> target);
  static std::shared_ptr<RenderTexture> Named(std::string_view name, int width = 256, int height = 256);

  // The colour of the last clear, for backends that draw nothing.
  Color lastClearColor = Color::clear;

 private:
  int depth_;
  bool created_ = false;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace engine
