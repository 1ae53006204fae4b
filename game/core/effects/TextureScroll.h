// TextureScroll: slides the main texture of every renderer in its hierarchy by a constant speed
// (texture units per second), on each renderer's own material copy.
#pragma once
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class TextureScroll : public engine::Behaviour {
 public:
  float horizontalSpeed = 1;
  float verticalSpeed = 0;

  void Update() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
