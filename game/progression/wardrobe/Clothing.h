// Clothing: the component on the root of every clothing template of the catalogue, with the
// ownership flags and worn menu slots kept in stored preferences under item ids. The armour
// combos, rigging and world models are completed with the wardrobe.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TemplateRef.h"
#include "game/core/catalogue/ItemTypes.h"
#include "game/progression/wardrobe/ClothingPart.h"
#include "game/progression/wardrobe/ClothingType.h"

namespace engine {
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class Clothing : public engine::Behaviour {
 public:
  using Type = ClothingType;
  using UnlockType = ClothingUnlockType;

  // One part of a combo: the part template's base stats.
  struct ClothingDescriptor {
    std::string id;
    Type type = Type::SHIRT;
    float armorStat = 0;
    float speedStat = 0;
    float visibilityStat = 0;
    float capacityStat = 0;
    std::int32_t healthStat = 0;
    std::int32_t grenadeStat = 0;
  };

  // An armour combo as worn in a match slot or carried by a clothing pickup.
  struct ClothingComboDescriptor {
    Rarity rarity = Rarity::COMMON;
    Type type = Type::SHIRT;
    std::vector<ClothingDescriptor> clothingParts;
    float armorStat = 0;
    float speedStat = 0;
    float visibilityStat = 0;
    float capacityStat = 0;
    std::int32_t healthStat = 0;
    std::int32_t grenadeStat = 0;
    float _actualArmor = 0;
    float _actualSpeed = 0;
    float _actualVisibility = 0;
    std::int32_t worldCounterpartId = 0;
  };

  UnlockType unlockType = UnlockType::LOOTBOX;
  bool isBaseItem = false;
  engine::TemplateRef worldModel;
  bool doNotUse = false;
  Rarity rarity = Rarity::COMMON;
  bool isStarterItem = false;
  std::string id;
  Type type = Type::SHIRT;
  std::vector<engine::Ref<ClothingPart>> bodyParts, rightArmParts, leftArmParts, rightLegParts, leftLegParts,
      headParts_A, headParts_B;
  float baseArmorStat = 0;
  float baseSpeedStat = 0;
  float baseVisiblityStat = 0;
  float baseCapacityStat = 0;
  std::int32_t baseHealthStat = 0;
  std::int32_t baseGrenadeStat = 0;
  ClothingComboDescriptor comboDescriptor;

  // Ownership: 1 stored under the item's id; any other value or none is "not owned".
  static bool IsIdUnlocked(std::string_view id);
  static void UnlockId(std::string_view id);
  static void LockId(std::string_view id);

  // The worn item of a menu slot (SHIRT, PANTS, SHOES, MASK, HAT); other types have none.
  static std::string SelectedClothingId(Type type);
  static void SelectClothing(Type type, std::string_view id);
  static void DeselectClothing(Type type) { SelectClothing(type, ""); }
  // The stored key of a type's menu slot, or nullptr.
  static const char* MenuSlotKey(Type type);

  // Mounts this item on a body's parents (each may be null).
  void Rig(engine::Transform* headParent, engine::Transform* headParent_A, engine::Transform* headParent_B,
           engine::Transform* bodyParent, engine::Transform* rightArmParent, engine::Transform* leftArmParent,
           engine::Transform* rightLegParent, engine::Transform* leftLegParent, bool male, bool purgeExistingItems,
           bool verticalOffset);

  static void Describe(engine::TypeBuilder& t);
};

MF_JSON_RECORD(Clothing::ClothingDescriptor, id, type, armorStat, speedStat, visibilityStat, capacityStat, healthStat,
               grenadeStat);
MF_JSON_RECORD(Clothing::ClothingComboDescriptor, rarity, type, clothingParts, armorStat, speedStat, visibilityStat,
               capacityStat, healthStat, grenadeStat, _actualArmor, _actualSpeed, _actualVisibility,
               worldCounterpartId);

}  // namespace game
