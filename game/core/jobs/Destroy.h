// Destroy: removes its own object as soon as it is created (scene data that must not survive).
#pragma once
#include "engine/scene/Component.h"

namespace game {

class Destroy : public engine::Behaviour {
 public:
  void Awake() override;
};

}  // namespace game
