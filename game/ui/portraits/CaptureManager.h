// CaptureManager: the kill-capture store: whether a capture (and a good one) was taken in this
// match, and the last saved capture as a texture.
#pragma once
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class CaptureManager : public engine::Behaviour {
 public:
  static inline engine::Ref<CaptureManager> cm;
  static inline bool hasCapture = false;
  static inline bool hasGoodCapture = false;
  engine::Texture2DPtr lastCapture;

  static void Reset() { hasCapture = hasGoodCapture = false; }
  static void Captured() { hasCapture = true; }
  static void CapturedGood() { hasCapture = hasGoodCapture = true; }
  static bool HasCapture() { return hasCapture; }
  static bool HasGoodCapture() { return hasGoodCapture; }
  // Copies the target into a new mipmapped texture; nothing without a store or a target.
  static void SaveCapture(const engine::RenderTexturePtr& target);

  void Awake() override;
  void OnDestroy() override;
  static void ResetStatics();
};

}  // namespace game
