#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Ribbon.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

MF_COMPONENT(LineRenderer);
MF_COMPONENT(TrailRenderer);

namespace {
Bounds BoundsOf(const std::vector<Vector3>& points, float pad) {
  if (points.empty()) return Bounds();
  Bounds b(points[0], Vector3::zero);
  for (const Vector3& p : points) b.Encapsulate(p);
  b.Expand(pad);
  return b;
}

void PushStrip(const Camera& camera, Mesh& strip, std::vector<DrawItem>& out, const Material* material) {
  if (strip.triangles.empty()) return;
  DrawItem d;
  d.mesh = &strip;
  d.material = material;
  d.transparent = true;
  d.distance = Vector3::Distance(camera.transform().position(), strip.bounds().center);
  out.push_back(d);
}
}  // namespace

void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<std::size_t>(std::max(count, 0))); }

void LineRenderer::SetPosition(int index, const Vector3& p) {
  if (index < 0 || index >= positionCount()) return;
  positions_[static_cast<std::size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3::zero;
  return positions_[static_cast<std::size_t>(index)];
}

Bounds LineRenderer::bounds() const {
  if (useWorldSpace) return BoundsOf(positions_, std::max(startWidth, endWidth) * widthMultiplier);
  std::vector<Vector3> world;
  for (const Vector3& p : positions_) world.push_back(transform().TransformPoint(p));
  return BoundsOf(world, std::max(startWidth, endWidth) * widthMultiplier);
}

void LineRenderer::Collect(const Camera& camera, std::vector<DrawItem>& out) {
  std::vector<detail::RibbonPoint> pts;
  const std::size_t n = positions_.size();
  for (std::size_t i = 0; i < n; ++i) {
    float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    Vector3 p = useWorldSpace ? positions_[i] : transform().TransformPoint(positions_[i]);
    pts.push_back({p, Mathf::Lerp(startWidth, endWidth, t) * widthMultiplier, Color::Lerp(startColor, endColor, t)});
  }
  detail::BuildRibbon(pts, camera.transform().position(), loop, strip_);
  PushStrip(camera, strip_, out, drawMaterial());
}

void LineRenderer::Describe(TypeBuilder& t) {
  Renderer::Describe(t);
  t.Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("loop", &LineRenderer::loop)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("widthMultiplier", &LineRenderer::widthMultiplier)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Field("positions", &LineRenderer::positions_);
}

Vector3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3::zero;
  return points_[static_cast<std::size_t>(index)].position;
}

void TrailRenderer::OnEnable() { points_.clear(); }

void TrailRenderer::LateUpdate() {
  const float now = Time::time;
  points_.erase(std::remove_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.born > time; }),
                points_.end());
  if (emitting) {
    Vector3 here = transform().position();
    if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance)
      points_.push_back({here, now});
  }
  if (autodestruct && points_.empty() && !emitting) Object::Destroy(&gameObject());
}

Bounds TrailRenderer::bounds() const {
  std::vector<Vector3> p;
  for (auto& x : points_) p.push_back(x.position);
  return BoundsOf(p, std::max(startWidth, endWidth));
}

void TrailRenderer::Collect(const Camera& camera, std::vector<DrawItem>& out) {
  std::vector<detail::RibbonPoint> pts;
  const float now = Time::time;
  // Newest point first, so "start" is at the object as the authored widths expect.
  for (auto it = points_.rbegin(); it != points_.rend(); ++it) {
    float t = time > 0 ? Mathf::Clamp01((now - it->born) / time) : 1.0f;
    pts.push_back({it->position, Mathf::Lerp(startWidth, endWidth, t), Color::Lerp(startColor, endColor, t)});
  }
  detail::BuildRibbon(pts, camera.transform().position(), false, strip_);
  PushStrip(camera, strip_, out, drawMaterial());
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
