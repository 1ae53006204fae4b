// The kill-capture store.
#include "game/ui/portraits/CaptureManager.h"

#include <memory>

#include "engine/core/Rect.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(CaptureManager);

namespace {
// The constant exists for its initialiser, which registers the reset hook when the program loads.
[[maybe_unused]] const bool kReset = FrameHooks::OnReset("capture manager", [] { CaptureManager::ResetStatics(); });
}  // namespace

void CaptureManager::Awake() {
  cm = this;
  Reset();
  Object::DontDestroyOnLoad(&gameObject());
}

void CaptureManager::OnDestroy() {
  // Clears the reference only if it still points here, so destroying an older store does not
  // unhook a newer one.
  if (cm.get() == this) cm.Reset();
}

void CaptureManager::ResetStatics() {
  // Two different resets: this one empties the reference, the next clears the capture flags.
  cm.Reset();
  Reset();
}

void CaptureManager::SaveCapture(const RenderTexturePtr& target) {
  CaptureManager* store = cm.get();
  if (!store || !target) return;
  auto texture = std::make_shared<Texture2D>(target->width(), target->height(), TextureFormat::ARGB32, true);
  // ReadPixels copies from the active render target, so the target must be active first and is
  // released afterwards.
  RenderTexture::SetActive(target);
  texture->ReadPixels(Rect(0, 0, static_cast<float>(target->width()), static_cast<float>(target->height())), 0, 0);
  texture->Apply(true);
  RenderTexture::SetActive(nullptr);
  store->lastCapture = std::move(texture);
}

}  // namespace game
