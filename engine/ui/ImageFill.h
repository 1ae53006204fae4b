// The filled part of an image at a fill amount, as outlines in the unit square (bottom-left
// origin) to be mapped onto the image's rectangle and its sprite's UVs.
#pragma once
#include <vector>

#include "engine/core/Vector2.h"

namespace engine {

enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

// Origins: Horizontal Left 0 / Right 1; Vertical Bottom 0 / Top 1; Radial90 the corner
// BottomLeft 0, TopLeft 1, TopRight 2, BottomRight 3; Radial180 and Radial360 the side
// Bottom 0, Left 1 (Right for 360), Top 2, Right 3 (Left for 360). Radial fills sweep from that
// origin, clockwise unless asked otherwise. Each outline is star-shaped around its first point
// (a fan from it covers it exactly); empty when nothing shows.
std::vector<std::vector<Vector2>> FillOutlines(FillMethod method, int origin, float amount, bool clockwise);

}  // namespace engine
