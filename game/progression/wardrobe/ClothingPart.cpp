/*
 * Registers the clothing part component and the names of its two fields.
 */
#include "game/progression/wardrobe/ClothingPart.h"

#include "engine/scene/TypeBuilder.h"

namespace game {

MF_COMPONENT(ClothingPart);

void ClothingPart::Describe(engine::TypeBuilder& t) {
  // The member type is registered under the name partType, not its own.
  t.Field("partType", &ClothingPart::type).Field("male", &ClothingPart::male);
}

}  // namespace game
