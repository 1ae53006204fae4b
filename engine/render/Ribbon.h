// Camera-facing strips and quads for the line, trail and particle renderers (engine-internal).
#pragma once
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderBackend.h"

namespace engine {
class Camera;
}

namespace engine::detail {

struct RibbonPoint {
  Vector3 position;
  float width;
  Color color;
};

// Replaces `mesh` with a strip through the points, turned to face `eye`; `loop` closes it.
void BuildRibbon(const std::vector<RibbonPoint>& points, const Vector3& eye, bool loop, Mesh& mesh);

// The box around `points` grown by `pad`; no points give an empty box.
Bounds PointBounds(const std::vector<Vector3>& points, float pad);

// Queues a built strip as one blended draw, ordered by its distance from the camera; an empty
// strip queues nothing.
void PushStrip(const Camera& camera, const Mesh& strip, std::vector<DrawItem>& out, const Material* material);

// Appends a square of side `size` at `center` facing `eye`.
void AppendBillboard(const Vector3& center, float size, const Color& color, const Vector3& eye, const Vector3& up,
                     Mesh& mesh);

}  // namespace engine::detail
