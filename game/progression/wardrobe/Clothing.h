// Clothing: the component on the root of every clothing template of the catalogue: ownership
// flags and worn menu slots in stored preferences, armour combos built from a base item, the
// stat curves, and mounting an item on a body's pivots and returning it to the pool.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/json/Json.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TemplateRef.h"
#include "game/core/catalogue/ItemTypes.h"
#include "game/progression/wardrobe/ClothingPart.h"
#include "game/progression/wardrobe/ClothingType.h"

namespace engine {
class GameObject;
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

  static constexpr float minArmor = 0;
  static constexpr float maxArmor = 0.6f;
  static constexpr float minSpeed = 0.75f;
  static constexpr float maxSpeed = 1.25f;
  static constexpr float minVisibility = 0.75f;
  static constexpr float maxVisibility = 1.25f;
  static constexpr float headVerticalOffset = -0.04f;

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
  // Local poses of the parts at creation, one array per group and the same index as the part.
  std::vector<engine::Vector3> bodyPartsScale, rightArmPartsScale, leftArmPartsScale, rightLegPartsScale,
      leftLegPartsScale, headPartsScale_A, headPartsScale_B;
  std::vector<engine::Vector3> bodyPartsPosition, rightArmPartsPosition, leftArmPartsPosition, rightLegPartsPosition,
      leftLegPartsPosition, headPartsPosition_A, headPartsPosition_B;
  std::vector<engine::Quaternion> bodyPartsRotation, rightArmPartsRotation, leftArmPartsRotation, rightLegPartsRotation,
      leftLegPartsRotation, headPartsRotation_A, headPartsRotation_B;
  float armor = 0;
  float speed = 0;
  float visibility = 0;
  float capacity = 0;
  ClothingComboDescriptor comboDescriptor;
  std::int32_t defaultLayer = 0;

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

  // Upgrade bonuses: 3 at level 5 and above, 0 at level 0 and below.
  static float ArmorBonus(int level);
  static float SpeedBonus(int level);
  static float CapacityBonus(int level);
  // Resistance of a summed armour stat: a straight line, deliberately not clamped.
  static float ActualArmor(float armorStat);
  // Multipliers from 0.75 to 1.25 over summed stats of -10 to 10.
  static float ActualSpeed(float speedStat);
  static float ActualVisibility(float visibilityStat);
  // The resistance a wearer takes hits with: ActualArmor of the sum, at most 1, so that a hit
  // never heals however much armour is worn.
  static float DamageResistance(float armorStat);
  // A hit's damage after that resistance; never below 0.
  static float DamageAfterArmor(float damage, float damageResistance);

  // A crate's prize from the catalogue's prize pool; null when the pool has none.
  static Clothing* CreateRandomPrize(Rarity targetRarity, bool shirtsOnly, bool noDuplicates);
  // A drop's armour type, weighted by the drop rates of the settings in force.
  static Type RandomArmorType(bool baseItemsOnly);

  // A combo from its JSON text; none when the text does not read or names a rarity or a type
  // outside its enumeration (what a peer sends is not trusted to index anything).
  static std::optional<ClothingComboDescriptor> ReadCombo(std::string_view json);

  // A new object "WorldModel_<TYPE>" holding a copy of every part's world model; null for an
  // absent combo or one without parts. The caller owns it.
  static engine::GameObject* CreateWorldModelFromDescriptor(const std::optional<ClothingComboDescriptor>& descriptor);

  const std::string& Id() const { return id; }
  bool IsUnlocked() const { return IsIdUnlocked(id); }
  void Unlock() const { UnlockId(id); }

  // Builds comboDescriptor with this item as the base part.
  void Generate(Rarity rarity);

  // Mounts the item on a body's pivots, each of which may be null: torso and limb parts of the
  // wearer's sex end parented and inactive, head parts active under both head models.
  void Rig(engine::Transform* headParent, engine::Transform* headParent_A, engine::Transform* headParent_B,
           engine::Transform* bodyParent, engine::Transform* rightArmParent, engine::Transform* leftArmParent,
           engine::Transform* rightLegParent, engine::Transform* leftLegParent, bool male, bool purgeExistingItems,
           bool verticalOffset);
  // Every part back on the item with its creation pose and layer, and the item with its
  // template's type, then back to the pool.
  void Recycle();

  static void Describe(engine::TypeBuilder& t);
  void Awake() override;

 private:
  struct PartGroup {
    std::vector<engine::Ref<ClothingPart>>* parts;
    std::vector<engine::Vector3>* scale;
    std::vector<engine::Vector3>* position;
    std::vector<engine::Quaternion>* rotation;
  };
  // The seven groups in their fixed order: torso, right arm, left arm, right leg, left leg,
  // head A, head B.
  std::array<PartGroup, 7> Groups();
  ClothingDescriptor OwnDescriptor() const;

  // The template's type: wearers overwrite `type` on the instances they mount, and a pooled
  // instance must not hand the next user that changed type.
  Type defaultType = Type::SHIRT;
};

MF_JSON_RECORD(Clothing::ClothingDescriptor, id, type, armorStat, speedStat, visibilityStat, capacityStat, healthStat,
               grenadeStat);
MF_JSON_RECORD(Clothing::ClothingComboDescriptor, rarity, type, clothingParts, armorStat, speedStat, visibilityStat,
               capacityStat, healthStat, grenadeStat, _actualArmor, _actualSpeed, _actualVisibility,
               worldCounterpartId);

}  // namespace game
