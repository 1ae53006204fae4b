// The common part of every texture: size, sampling, and the identity backends key their GPU
// copies by. Textures are shared values (std::shared_ptr), not scene objects.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture {
 public:
  virtual ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  std::string name;
  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint64_t id() const { return id_; }
  // Bumped when the pixels a backend holds are out of date.
  std::uint64_t version() const { return version_; }

 protected:
  Texture(int width, int height);
  void Touch() { ++version_; }
  int width_;
  int height_;

 private:
  std::uint64_t id_;
  std::uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
