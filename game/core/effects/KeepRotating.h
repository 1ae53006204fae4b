// KeepRotating: turns its object about the up axis at a constant rate, its own up axis when
// `locally`, else the world's.
#pragma once
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class KeepRotating : public engine::Behaviour {
 public:
  float degreesPerSecond = 15;
  bool locally = false;

  void Update() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
