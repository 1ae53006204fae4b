// ArVideoBackground: marks the camera that draws the device camera's video behind the scene,
// with the material it clears with. The desktop has no video, so it draws nothing.
#pragma once
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace game {

class ArVideoBackground : public engine::Behaviour {
 public:
  engine::MaterialPtr clearMaterial;
};

}  // namespace game
