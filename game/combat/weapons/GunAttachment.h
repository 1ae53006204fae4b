// GunAttachment: the component on every attachment template and on the built-in parts of gun
// templates: its slot and the stat modifiers it adds to a rolled gun.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/catalogue/ItemTypes.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class GunAttachment : public engine::Behaviour {
 public:
  using Type = GunAttachmentType;

  std::string id;
  Type type = Type::OPTIC;
  // Which gun types take it is the catalogue's lists' decision; kept as authored.
  std::vector<GunType> supportedGunTypes;
  float damageModifier = 0, rateOfFireModifier = 0, accuracyModifier = 0;
  std::int32_t capacityModifier = 0;
  bool doesSilence = false;

  const std::string& Id() const { return id; }

  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
