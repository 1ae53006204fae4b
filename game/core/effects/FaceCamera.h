// FaceCamera: turns its object about the vertical axis only, to face the main camera.
#pragma once
#include "engine/scene/Component.h"

namespace game {

class FaceCamera : public engine::Behaviour {
 public:
  // Keeps the current rotation without a main camera, or with the camera straight above or
  // below (no horizontal direction to face).
  void Update() override;
};

}  // namespace game
