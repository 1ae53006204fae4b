// SinColor: swings the colour of every text and image in its hierarchy between two colours,
// lerp(colorA, colorB, (sin(speed * t) + 1) / 2).
#pragma once
#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class SinColor : public engine::Behaviour {
 public:
  engine::Color colorA;
  engine::Color colorB;
  float speed = 0;

  void ChangeColors(const engine::Color& a, const engine::Color& b);

  // Texts first, then images, on the active objects of the hierarchy.
  void Update() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
