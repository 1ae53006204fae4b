// MinimapImage: the minimap's picture; it hands the material it renders with to the minimap.
#pragma once
#include "engine/ui/Image.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class MinimapImage : public engine::Image {
 public:
  engine::MaterialPtr GetModifiedMaterial(engine::MaterialPtr baseMaterial) override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
