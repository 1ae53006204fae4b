// TrailRenderer: points laid behind the moving object, aged out, drawn newest first.
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Ribbon.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

MF_COMPONENT(TrailRenderer);

// Index 0 is the oldest remaining point, and indexes shift down as old points expire.
Vector3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3::zero;
  return points_[static_cast<std::size_t>(index)].position;
}

// Starts afresh, so no strip joins the place where the trail was disabled to where it is enabled
// again.
void TrailRenderer::OnEnable() { points_.clear(); }

void TrailRenderer::LateUpdate() {
  const float now = Time::time;
  // With `time` at 5, a point born at 10 stays at 15 and goes just after.
  points_.erase(std::remove_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.born > time; }),
                points_.end());
  if (emitting) {
    Vector3 here = transform().position();
    // Measured from the last point laid, not the last frame, so slow movement adds up until it
    // reaches the minimum.
    if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance)
      points_.push_back({here, now});
  }
  // Runs after expiry, so the object goes in the same update as its last point.
  if (autodestruct && points_.empty() && !emitting) Object::Destroy(&gameObject());
}

Bounds TrailRenderer::bounds() const {
  std::vector<Vector3> p;
  for (auto& x : points_) p.push_back(x.position);
  return detail::PointBounds(p, std::max(startWidth, endWidth));
}

void TrailRenderer::Collect(const Camera& camera, std::vector<DrawItem>& out) {
  std::vector<detail::RibbonPoint> pts;
  const float now = Time::time;
  // Newest point first, so "start" is at the object as the authored widths expect.
  for (auto it = points_.rbegin(); it != points_.rend(); ++it) {
    // At `time` 5, an age of 2.5 gives t = 0.5 and, with the default widths, 0.1. The test avoids
    // dividing by zero.
    float t = time > 0 ? Mathf::Clamp01((now - it->born) / time) : 1.0f;
    pts.push_back({it->position, Mathf::Lerp(startWidth, endWidth, t), Color::Lerp(startColor, endColor, t)});
  }
  detail::BuildRibbon(pts, camera.transform().position(), false, strip_);
  detail::PushStrip(camera, strip_, out, drawMaterial());
}

void TrailRenderer::Describe(TypeBuilder& t) {
  Renderer::Describe(t);
  t.Field("time", &TrailRenderer::time)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Field("startWidth", &TrailRenderer::startWidth)
      .Field("endWidth", &TrailRenderer::endWidth)
      .Field("startColor", &TrailRenderer::startColor)
      .Field("endColor", &TrailRenderer::endColor)
      .Field("emitting", &TrailRenderer::emitting)
      .Field("autodestruct", &TrailRenderer::autodestruct);
}

}  // namespace engine
