// Conversions between screen pixels and UI rectangles; `camera` is the canvas's event camera
// (nullptr for overlay canvases, whose world units are pixels).
#pragma once
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/core/Rect.h"

namespace engine {

class Camera;
class RectTransform;

class RectTransformUtility {
 public:
  static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& world);
  // The point in the rectangle's local space where the screen point meets its plane; false
  // when the view ray runs parallel to it.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screen, const Camera* camera,
                                                 Vector2& local);
  static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screen, const Camera* camera,
                                                 Vector3& world);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screen, const Camera* camera);
  // The rectangle's screen-space bounds (its four corners' box).
  static Rect ScreenRect(const RectTransform& rect, const Camera* camera);
  // The event camera of the canvas the rectangle belongs to (nullptr for overlay canvases).
  static Camera* EventCameraOf(const RectTransform& rect);
};

}  // namespace engine
