/*
 * Finds the active cameras and converts points between world, viewport (0 to 1 across the camera's
 * rectangle) and screen pixels. Conversions chain: world goes through the view and projection
 * matrices to viewport, and pixelRect maps viewport to pixels; the way back undoes the same steps.
 * In all three point forms used here z is the distance ahead of the camera, or the world position
 * itself. Constructors fill one shared registry that the lookups read, and drawing is passed to
 * RenderSystem.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/render/RenderCodecs.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

MF_COMPONENT(Camera);

namespace {
// Kept in construction order, which decides the order of allCameras and which camera main picks
// when several carry the tag.
std::vector<Ref<Camera>>& Registry() {
  static std::vector<Ref<Camera>> r;
  return r;
}

// Our world is left-handed with +z forward; camera space is right-handed as GL expects and looks
// down -z, so the camera-to-world matrix mirrors z.
const Matrix4x4 kFlipZ = Matrix4x4::Scale(Vector3(1, 1, -1));
}  // namespace

Camera::Camera() {
  auto& r = Registry();
  // Null references are swept out when a camera is constructed; the lookups just step over those
  // that appear in between.
  r.erase(std::remove_if(r.begin(), r.end(), [](const Ref<Camera>& c) { return !c; }), r.end());
  r.emplace_back(this);
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (auto& c : Registry())
    if (c && c->isActiveAndEnabled() && !c->destroyPending()) out.push_back(c.get());
  return out;
}

Camera* Camera::main() {
  for (auto& c : Registry())
    if (c && c->isActiveAndEnabled() && !c->destroyPending() && c->gameObject().CompareTag("MainCamera"))
      return c.get();
  return nullptr;
}

bool Camera::hasRenderCallbacks() const {
  const std::uint64_t stamp = GameObject::componentsStamp();
  // The component list is searched again only when the stamp differs from the one last seen;
  // otherwise the stored answer is returned.
  if (callbacksSeenAt_ != stamp) {
    callbacksSeenAt_ = stamp;
    hasCallbacks_ = false;
    for (auto& c : gameObject().components())
      if (dynamic_cast<ICameraRenderCallbacks*>(c.get())) hasCallbacks_ = true;
  }
  return hasCallbacks_;
}

Rect Camera::pixelRect() const {
  float w = targetTexture ? static_cast<float>(targetTexture->width()) : static_cast<float>(Screen::width());
  float h = targetTexture ? static_cast<float>(targetTexture->height()) : static_cast<float>(Screen::height());
  // Clamps the edges, not the width: with edges at -0.25 and 0.25 on an 800 pixel target, the
  // result starts at 0 and is 200 wide.
  float x0 = Mathf::Clamp01(rect.xMin()), x1 = Mathf::Clamp01(rect.xMax());
  float y0 = Mathf::Clamp01(rect.yMin()), y1 = Mathf::Clamp01(rect.yMax());
  return Rect(x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h);
}

// Rounded, because float products such as 199.99998 would lose a pixel if cut.
int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
  Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
  // Uses unit scale, so the object's own scale does not distort the view. Camera-space (0, 0, -5)
  // is mirrored to (0, 0, 5), five units ahead.
  return Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one) * kFlipZ;
}

Matrix4x4 Camera::worldToCameraMatrix() const { return cameraToWorldMatrix().inverse(); }

Matrix4x4 Camera::projectionMatrix() const {
  float n = nearClipPlane, f = farClipPlane;
  // Keeps the depth range from being empty or reversed, which would divide by zero or flip depth.
  // Written as a negation so that NaN is caught too.
  if (!(f > n)) f = n + 0.01f;
  float a = aspect();
  if (orthographic) {
    // Half the visible height: size 5 at aspect 2 shows 10 units by 20.
    float s = orthographicSize;
    return Matrix4x4::Ortho(-s * a, s * a, -s, s, n, f);
  }
  return Matrix4x4::Perspective(fieldOfView, a, n, f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  Vector3 v = worldToCameraMatrix().MultiplyPoint3x4(world);
  Vector4 clip = projectionMatrix() * Vector4(v, 1.0f);
  float w = clip.w;
  // Avoids dividing by zero for points in the camera's own plane, keeping the sign of w.
  if (std::fabs(w) < 1e-12f) w = w < 0 ? -1e-12f : 1e-12f;
  return Vector3((clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, -v.z);
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& p) const {
  Rect r = pixelRect();
  return Vector3(r.x + p.x * r.width, r.y + p.y * r.height, p.z);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& p) const {
  Rect r = pixelRect();
  // An empty rectangle gives 0 on that axis instead of a division by zero.
  return Vector3(r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0, p.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& p) const {
  float nx = p.x * 2 - 1, ny = p.y * 2 - 1, z = p.z;
  float a = aspect();
  Vector3 view;
  if (orthographic) {
    view = Vector3(nx * orthographicSize * a, ny * orthographicSize, -z);
  } else {
    // Half the view's height at distance 1. With a 90 degree field of view t is 1, so the top edge
    // (p.y = 1) at depth 10 lies 10 units up.
    float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    view = Vector3(nx * z * t * a, ny * z * t, -z);
  }
  return cameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& p) const {
  Vector3 origin = ViewportToWorldPoint(Vector3(p.x, p.y, nearClipPlane));
  // Orthographic rays are parallel; perspective rays fan out from the camera's position through
  // the near plane.
  if (orthographic) return Ray(origin, transform().forward());
  Vector3 dir = origin - transform().position();
  // With a near plane at 0 the origin coincides with the camera and gives no direction, so forward
  // is used.
  if (dir.sqrMagnitude() < 1e-20f) dir = transform().forward();
  return Ray(origin, dir);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::Render() { RenderSystem::RenderCamera(*this); }

void Camera::Describe(TypeBuilder& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("rect", &Camera::rect)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("depth", &Camera::depth)
      .Field("targetTexture", &Camera::targetTexture)
      .Method("Render", &Camera::Render);
}

}  // namespace engine
