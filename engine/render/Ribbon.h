// Camera-facing strips and quads for the line, trail and particle renderers (engine-internal).
#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/render/Mesh.h"

namespace engine::detail {

struct RibbonPoint {
  Vector3 position;
  float width;
  Color color;
};

// Replaces `mesh` with a strip through the points, turned to face `eye`; `loop` closes it.
void BuildRibbon(const std::vector<RibbonPoint>& points, const Vector3& eye, bool loop, Mesh& mesh);

// Appends a square of side `size` at `center` facing `eye`.
void AppendBillboard(const Vector3& center, float size, const Color& color, const Vector3& eye, const Vector3& up,
                     Mesh& mesh);

}  // namespace engine::detail
