// Drawing a frame: every enabled camera (render-texture cameras first, then by depth) draws the
// renderers of its culling mask through the current backend. Runs in the frame's render phase.
#pragma once
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

class Camera;

class RenderSystem {
 public:
  static void RenderFrame();
  static void RenderCamera(Camera& camera);
  // The draw items a camera would draw now, in drawing order (opaque, then far-to-near blended).
  static std::vector<DrawItem> CollectFor(Camera& camera);
  static CameraPass PassFor(const Camera& camera);
  static int framesRendered() { return frames_; }

 private:
  static inline int frames_ = 0;
  static inline bool anyVisible_ = false;  // some renderer was marked visible since the last reset
};

}  // namespace engine
