// WaterSpin: turns its object about its own up axis at `speed` degrees per second.
#pragma once
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class WaterSpin : public engine::Behaviour {
 public:
  float speed = 50;

  void Update() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
