// A CPU-side RGBA8 image that backends upload on use: pixels by Get/SetPixels, Apply, reading
// back what a camera drew (ReadPixels), PNG encoding and decoding, and named textures from
// data/textures/<name>.png.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

enum class TextureFormat { RGBA32, ARGB32, RGB24 };

class Texture2D : public Texture {
 public:
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);

  TextureFormat format() const { return format_; }
  bool mipChain() const { return mipChain_; }

  // Rows from the bottom up, as the GPU and ReadPixels see them; out-of-range reads give clear,
  // out-of-range writes are ignored.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  std::vector<Color> GetPixels() const;
  std::vector<Color32> GetPixels32() const { return pixels_; }
  // Fewer values than pixels fill what they cover; more are ignored.
  void SetPixels(const std::vector<Color>& colors);
  void SetPixels32(const std::vector<Color32>& colors);
  const std::vector<Color32>& data() const { return pixels_; }
  void Resize(int width, int height);
  // Marks the pixels for upload; the null backend has nothing to upload.
  void Apply(bool updateMipmaps = true);

  // Copies `source` of the active render target (RenderTexture::active(), else the screen) to
  // (destX, destY) of this texture. Without a GPU the copy is the target's clear colour.
  void ReadPixels(const Rect& source, int destX, int destY);

  // PNG bytes, top row first as image files expect; empty on failure.
  std::vector<std::uint8_t> EncodeToPNG() const;
  // Replaces size and pixels from PNG (or any stb-readable) bytes; false leaves it unchanged.
  bool LoadImage(const std::vector<std::uint8_t>& bytes);

  // data/textures/<name>.png, loaded once; nullptr when missing or unreadable.
  static std::shared_ptr<Texture2D> Load(std::string_view name);
  static const std::shared_ptr<Texture2D>& whiteTexture();

 private:
  TextureFormat format_;
  bool mipChain_;
  std::vector<Color32> pixels_;
};

using Texture2DPtr = std::shared_ptr<Texture2D>;

}  // namespace engine
