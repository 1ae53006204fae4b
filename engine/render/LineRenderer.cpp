// LineRenderer: its points, bounds and strip.
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Ribbon.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

MF_COMPONENT(LineRenderer);

void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<std::size_t>(std::max(count, 0))); }

void LineRenderer::SetPosition(int index, const Vector3& p) {
  if (index < 0 || index >= positionCount()) return;
  positions_[static_cast<std::size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3::zero;
  return positions_[static_cast<std::size_t>(index)];
}

// Width is interpolated between the two ends, so the larger one covers the whole strip. Local
// points are transformed first and the width is not, so it stays in world units whatever the
// object's scale.
Bounds LineRenderer::bounds() const {
  if (useWorldSpace) return detail::PointBounds(positions_, std::max(startWidth, endWidth) * widthMultiplier);
  std::vector<Vector3> world;
  for (const Vector3& p : positions_) world.push_back(transform().TransformPoint(p));
  return detail::PointBounds(world, std::max(startWidth, endWidth) * widthMultiplier);
}

// Runs per camera, as the strip has to face that camera's position; strip_ is overwritten by each
// call.
void LineRenderer::Collect(const Camera& camera, std::vector<DrawItem>& out) {
  std::vector<detail::RibbonPoint> pts;
  const std::size_t n = positions_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Goes by index, not by distance along the line: 5 points give 0, 0.25, 0.5, 0.75 and 1, so
    // widths 0.1 to 0.5 make the second point 0.2 wide. The test avoids dividing by zero for a
    // single point, which takes the start values.
    float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    Vector3 p = useWorldSpace ? positions_[i] : transform().TransformPoint(positions_[i]);
    pts.push_back({p, Mathf::Lerp(startWidth, endWidth, t) * widthMultiplier, Color::Lerp(startColor, endColor, t)});
  }
  detail::BuildRibbon(pts, camera.transform().position(), loop, strip_);
  detail::PushStrip(camera, strip_, out, drawMaterial());
}

void LineRenderer::Describe(TypeBuilder& t) {
  // Adds the base class's fields, which the list below doesn't repeat.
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

}  // namespace engine
