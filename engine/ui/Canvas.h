// Canvas: the root of a UI tree. Screen-space canvases cover the screen (or their camera's
// viewport) in pixels, scaled by their CanvasScaler; world-space canvases are placed like any
// object and seen through their camera (Camera::main when none is set). Root canvases draw
// in order: world space, then camera space, then overlay, each by sortingOrder.
#pragma once
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/ui/detail/RoleMark.h"
#include "engine/scene/Ref.h"

namespace engine {

class Camera;
class RectTransform;
class TypeBuilder;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
 public:
  Canvas();
  ~Canvas() override;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  int sortingOrder = 0;
  float planeDistance = 100.0f;

  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // Pixels per canvas unit (the scaler's factor for screen-space canvases, else 1).
  float scaleFactor() const;
  // The camera that turns this canvas's world positions into pixels: world-space canvases
  // only, since screen-space ones (camera space too) are laid out in pixels.
  Camera* eventCamera() const;
  // The camera a camera-space canvas covers, or a world-space canvas is seen through.
  Camera* viewCamera() const;
  // The pixel area a screen-space canvas covers.
  Rect pixelRect() const;
  RectTransform* rectTransform() const;

  // Places and sizes a screen-space root canvas to cover its pixel area.
  void Drive();
  void OnEnable() override { Drive(); }

  // Root canvases alive, enabled and active, in drawing order.
  static std::vector<Canvas*> RootsInDrawOrder();
  // The same list as kept by the canvases, good until the next ask or canvas change.
  static const std::vector<Canvas*>& KeptRootsInDrawOrder();
  static void Describe(TypeBuilder& t);

 private:
  ui_detail::RoleMark roleMark_;
};

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

// How many pixels a canvas unit covers: a constant factor, or one that keeps a reference
// resolution's layout on any screen (matching its width, its height or a mix).
class CanvasScaler : public Behaviour {
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;
  Vector2 referenceResolution{800, 600};
  float matchWidthOrHeight = 0.0f;  // 0 width, 1 height, logarithmic in between

  float FactorFor(const Rect& pixels) const;
  static void Describe(TypeBuilder& t);

 private:
  // The last screen-size factor and what it was worked out from, bit for bit.
  mutable float lastIn_[5] = {};
  mutable float lastFactor_ = 0;
  mutable bool lastKnown_ = false;
};

}  // namespace engine
