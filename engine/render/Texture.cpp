#include "engine/render/Texture.h"

#include "engine/render/RenderBackend.h"

namespace engine {

namespace {
std::uint64_t NextTextureId() {
  // Apart from mesh ids, which count up from 1: backends keep both in one table.
  static std::uint64_t next = std::uint64_t(1) << 62;
  return next++;
}
}  // namespace

Texture::Texture(int width, int height)
    : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1), id_(NextTextureId()) {}

Texture::~Texture() { RenderBackend::ForgetResource(id_); }

}  // namespace engine
