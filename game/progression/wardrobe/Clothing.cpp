#include "game/progression/wardrobe/Clothing.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using engine::PlayerPrefs;

MF_COMPONENT(Clothing);

void Clothing::Describe(engine::TypeBuilder& t) {
  t.Field("unlockType", &Clothing::unlockType)
      .Field("isBaseItem", &Clothing::isBaseItem)
      .Field("worldModel", &Clothing::worldModel)
      .Field("doNotUse", &Clothing::doNotUse)
      .Field("rarity", &Clothing::rarity)
      .Field("isStarterItem", &Clothing::isStarterItem)
      .Field("id", &Clothing::id)
      .Field("clothingType", &Clothing::type)
      .Field("bodyParts", &Clothing::bodyParts)
      .Field("rightArmParts", &Clothing::rightArmParts)
      .Field("leftArmParts", &Clothing::leftArmParts)
      .Field("rightLegParts", &Clothing::rightLegParts)
      .Field("leftLegParts", &Clothing::leftLegParts)
      .Field("headParts_A", &Clothing::headParts_A)
      .Field("headParts_B", &Clothing::headParts_B)
      .Field("baseArmorStat", &Clothing::baseArmorStat)
      .Field("baseSpeedStat", &Clothing::baseSpeedStat)
      .Field("baseVisiblityStat", &Clothing::baseVisiblityStat)
      .Field("baseCapacityStat", &Clothing::baseCapacityStat)
      .Field("baseHealthStat", &Clothing::baseHealthStat)
      .Field("baseGrenadeStat", &Clothing::baseGrenadeStat);
}

void Clothing::Rig(engine::Transform*, engine::Transform*, engine::Transform*, engine::Transform*, engine::Transform*,
                   engine::Transform*, engine::Transform*, engine::Transform*, bool, bool, bool) {}

bool Clothing::IsIdUnlocked(std::string_view id) { return PlayerPrefs::GetInt(id, 0) == 1; }

void Clothing::UnlockId(std::string_view id) { PlayerPrefs::SetInt(id, 1); }

void Clothing::LockId(std::string_view id) {
  if (PlayerPrefs::HasKey(id)) PlayerPrefs::DeleteKey(id);
}

const char* Clothing::MenuSlotKey(Type type) {
  switch (type) {
    case Type::SHIRT: return "selectedClothing_Torso";
    case Type::PANTS: return "selectedClothing_Legs";
    case Type::SHOES: return "selectedClothing_Feet";
    case Type::MASK: return "selectedClothing_Face";
    case Type::HAT: return "selectedClothing_Head";
    default: return nullptr;
  }
}

std::string Clothing::SelectedClothingId(Type type) {
  const char* key = MenuSlotKey(type);
  return key ? PlayerPrefs::GetString(key, "") : std::string();
}

void Clothing::SelectClothing(Type type, std::string_view id) {
  if (const char* key = MenuSlotKey(type)) PlayerPrefs::SetString(key, id);
}

}  // namespace game
