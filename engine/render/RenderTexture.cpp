/*
 * Keeps the size and created flag of render textures, the active texture, and the table of named
 * ones.
 */
#include "engine/render/RenderTexture.h"

#include <map>
#include <string>

#include "engine/render/RenderBackend.h"

namespace engine {

namespace {
// Held weakly: being active does not keep a texture alive, and active() gives null once its last
// owner is gone.
std::weak_ptr<RenderTexture>& Active() {
  static std::weak_ptr<RenderTexture> a;
  return a;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth) : Texture(width, height), depth_(depth) {}

bool RenderTexture::Create() {
  created_ = true;
  return true;
}

// Drops the backend's copy only; the object and its id stay usable.
void RenderTexture::Release() {
  created_ = false;
  RenderBackend::ForgetResource(id());
}

void RenderTexture::SetSize(int width, int height) {
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
  Touch();
}

std::shared_ptr<RenderTexture> RenderTexture::active() { return Active().lock(); }
void RenderTexture::SetActive(std::shared_ptr<RenderTexture> target) { Active() = target; }

// The table owns its textures, so they live until program exit. Width and height count only in the
// call that first uses a name.
std::shared_ptr<RenderTexture> RenderTexture::Named(std::string_view name, int width, int height) {
  static std::map<std::string, std::shared_ptr<RenderTexture>, std::less<>> named;
  if (auto it = named.find(name); it != named.end()) return it->second;
  auto rt = std::make_shared<RenderTexture>(width, height);
  rt->name = std::string(name);
  named.emplace(std::string(name), rt);
  return rt;
}

}  // namespace engine
