// Light: the scene's directional light (the first enabled one lights the lit shader; without
// one a default sun is used). Point and spot lights are kept as state and not drawn.
#pragma once
#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class TypeBuilder;

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Behaviour {
 public:
  Light();
  LightType type = LightType::Directional;
  Color color = Color::white;
  float intensity = 1.0f;
  float range = 10.0f;
  LightShadows shadows = LightShadows::None;

  static Light* FirstDirectional();
  static void Describe(TypeBuilder& t);
};

}  // namespace engine
