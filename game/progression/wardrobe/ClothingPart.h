// ClothingPart: one mesh part of a clothing item, drawn on bodies of one sex.
#pragma once
#include "engine/scene/Component.h"
#include "game/progression/wardrobe/ClothingType.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class ClothingPart : public engine::Component {
 public:
  ClothingType type = ClothingType::SHIRT;
  bool male = true;

  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
