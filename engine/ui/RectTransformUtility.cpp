/*
 * Maps points between the screen and a rectangle's plane. The screen-to-rectangle calls build on
 * each other: a ray finds the world point, which is turned into local space and then compared with
 * rect(). ScreenRect goes the other way, projecting the world corners.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/core/Plane.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Without a camera, world x and y are already pixels and z is dropped.
Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& world) {
  if (!camera) return Vector2(world.x, world.y);
  Vector3 s = camera->WorldToScreenPoint(world);
  return Vector2(s.x, s.y);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screen,
                                                              const Camera* camera, Vector3& world) {
  // The plane is built from the world pose, which may lag behind a resized parent until the chain
  // is synced.
  rect.SyncChain();
  // Without a camera the ray runs straight along z. For an unrotated rectangle at z = 0 the
  // division below gives -1e5 / -1 = 1e5, which lands on it.
  Ray ray = camera ? camera->ScreenPointToRay(Vector3(screen.x, screen.y, 0))
                   : Ray(Vector3(screen.x, screen.y, -1e5f), Vector3::forward);
  Plane plane(rect.rotation() * Vector3::back, rect.position());
  float enter = 0;
  float denom = Vector3::Dot(ray.direction, plane.normal);
  if (std::fabs(denom) < 1e-7f) return false;
  enter = -plane.GetDistanceToPoint(ray.origin) / denom;
  world = ray.GetPoint(enter);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screen,
                                                              const Camera* camera, Vector2& local) {
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, world)) return false;
  Vector3 l = rect.InverseTransformPoint(world);
  local = Vector2(l.x, l.y);
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screen,
                                                        const Camera* camera) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screen, camera, local)) return false;
  Rect r = rect.rect();
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Rect RectTransformUtility::ScreenRect(const RectTransform& rect, const Camera* camera) {
  Vector3 c[4];
  rect.GetWorldCorners(c);
  // Starts from the first corner, not zero, so the box isn't stretched to the origin.
  Vector2 mn = WorldToScreenPoint(camera, c[0]), mx = mn;
  for (int i = 1; i < 4; ++i) {
    Vector2 p = WorldToScreenPoint(camera, c[i]);
    mn = Vector2::Min(mn, p);
    mx = Vector2::Max(mx, p);
  }
  return Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y);
}

// Starts at the rectangle's own object and skips disabled canvases; the nearest enabled one
// answers through its root canvas.
Camera* RectTransformUtility::EventCameraOf(const RectTransform& rect) {
  for (const Transform* t = &rect; t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return c->rootCanvas()->eventCamera();
  return nullptr;
}

}  // namespace engine
