// Walking the UI graph (engine-internal): each root canvas's active objects in drawing order,
// with the CanvasGroups' alpha and raycast blocking and the masks' clip carried down.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Rect.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;
class GameObject;

struct UiVisit {
  Canvas* canvas = nullptr;  // the root canvas
  Camera* camera = nullptr;  // projection to pixels; nullptr: world units are pixels
  Graphic* graphic = nullptr;
  float alpha = 1;
  bool blocksRaycasts = true;
  bool drawn = true;  // false: hit by pointers but not drawn (a Mask hiding its graphic)
  bool clipped = false;
  Rect clip;               // screen pixels
  Matrix4x4 localToWorld;  // the graphic's
  Rect rect;               // the graphic's rectangle, local space
};

namespace ui_detail {
// Drives the root canvases, runs the layout groups and fitters, and syncs every rectangle; with
// `drawn`, also gathers in the same pass the graphics WalkGraphics would draw, in that order,
// without their matrices, rectangles or clips (for a frame nothing draws).
void UpdateLayout(std::vector<Graphic*>* drawn = nullptr);
// Off: every pass lays out every node, as a check on the passes that skip unchanged subtrees.
void SetLayoutSkipping(bool on);
// Calls `fn` for every enabled graphic, in drawing order (back to front).
void WalkGraphics(const std::function<void(const UiVisit&)>& fn);
}  // namespace ui_detail

}  // namespace engine
