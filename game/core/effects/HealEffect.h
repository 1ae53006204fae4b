// HealEffect: bobs its object up and down about its parent (local y = 0.5 sin(t * speed)).
#pragma once
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class HealEffect : public engine::Behaviour {
 public:
  float speed = 0;

  void Update() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
