/*
 * Handles a clothing item from stored ownership to being worn. Awake records the local pose of
 * each part, Rig moves parts out onto a body's pivots, and Recycle uses the record to bring them
 * home before the item is pooled, so the record must be taken before the first Rig. Separately,
 * Generate sums the base stats of several catalogue items into comboDescriptor, and a combo, built
 * here or read from JSON, can be turned into a world model. The stat curves convert summed stats
 * into resistance and multipliers.
 */
#include "game/progression/wardrobe/Clothing.h"

#include <algorithm>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/catalogue/CatalogueCodecs.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/core/util/Util.h"

namespace game {

using namespace engine;

MF_COMPONENT(Clothing);

void Clothing::Describe(TypeBuilder& t) {
  // The registered name can differ from the member: "clothingType" binds to type. The pose arrays
  // and comboDescriptor are not registered, since Awake and Generate fill them at run time.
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
      .Field("baseGrenadeStat", &Clothing::baseGrenadeStat)
      .Field("armor", &Clothing::armor)
      .Field("speed", &Clothing::speed)
      .Field("visibility", &Clothing::visibility)
      .Field("capacity", &Clothing::capacity);
}

// Pairs each part list with its three pose arrays, so that Awake and Recycle walk the same groups
// in step. The pointers lead into this instance and must not outlive it. A new group needs its row
// here and a larger array size.
std::array<Clothing::PartGroup, 7> Clothing::Groups() {
  return {{{&bodyParts, &bodyPartsScale, &bodyPartsPosition, &bodyPartsRotation},
           {&rightArmParts, &rightArmPartsScale, &rightArmPartsPosition, &rightArmPartsRotation},
           {&leftArmParts, &leftArmPartsScale, &leftArmPartsPosition, &leftArmPartsRotation},
           {&rightLegParts, &rightLegPartsScale, &rightLegPartsPosition, &rightLegPartsRotation},
           {&leftLegParts, &leftLegPartsScale, &leftLegPartsPosition, &leftLegPartsRotation},
           {&headParts_A, &headPartsScale_A, &headPartsPosition_A, &headPartsRotation_A},
           {&headParts_B, &headPartsScale_B, &headPartsPosition_B, &headPartsRotation_B}}};
}

void Clothing::Awake() {
  defaultLayer = gameObject().layer();
  defaultType = type;
  for (const PartGroup& g : Groups()) {
    // Clearing first keeps a repeated run from appending a second set of poses and shifting them
    // away from their parts.
    g.scale->clear();
    g.position->clear();
    g.rotation->clear();
    for (const Ref<ClothingPart>& part : *g.parts) {
      // An unresolved part keeps its slot so the indexes stay those of the group.
      const Transform* t = part ? &part->transform() : nullptr;
      g.scale->push_back(t ? t->localScale() : Vector3::one);
      g.position->push_back(t ? t->localPosition() : Vector3::zero);
      g.rotation->push_back(t ? t->localRotation() : Quaternion::identity);
    }
  }
}

bool Clothing::IsIdUnlocked(std::string_view id) { return PlayerPrefs::GetInt(id, 0) == 1; }

void Clothing::UnlockId(std::string_view id) { PlayerPrefs::SetInt(id, 1); }

void Clothing::LockId(std::string_view id) {
  if (PlayerPrefs::HasKey(id)) PlayerPrefs::DeleteKey(id);
}

// A null key is how callers learn that a type has no menu slot: reading then gives an empty id and
// selecting does nothing. The strings are keys of stored preferences, so changing one loses the
// selections players already saved under it.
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

namespace {
// Level 2 gives 3 * 0.4 = 1.2; level 7 is clamped and gives 3, the same as level 5.
float LevelBonus(int level) { return 3.0f * Mathf::Clamp01(float(level) / 5.0f); }
// A stat of 0 is neutral: 0.75 + 0.5 * 0.5 = 1. A stat of 15 is clamped and gives 1.25, the same
// as 10.
float Multiplier(float stat) { return 0.75f + 0.5f * Mathf::Clamp01((stat + 10.0f) / 20.0f); }
}  // namespace

float Clothing::ArmorBonus(int level) { return LevelBonus(level); }
float Clothing::SpeedBonus(int level) { return LevelBonus(level); }
float Clothing::CapacityBonus(int level) { return LevelBonus(level); }

// A stat of 0 already resists 0.3 and 10 resists 0.6. Outside that span the line goes on: 30 gives
// 1.2 and -20 gives -0.3.
float Clothing::ActualArmor(float armorStat) { return 0.6f * (armorStat + 10.0f) / 20.0f; }
float Clothing::ActualSpeed(float speedStat) { return Multiplier(speedStat); }
float Clothing::ActualVisibility(float visibilityStat) { return Multiplier(visibilityStat); }

// Only the top is capped, so 30 gives 1 instead of 1.2, while a stat below -10 stays negative and
// raises the damage taken.
float Clothing::DamageResistance(float armorStat) { return std::min(ActualArmor(armorStat), 1.0f); }

// A hit of 50 at resistance 0.3 leaves 35; a hit of 10 at -0.3 becomes 13. The cap is repeated
// here because the resistance comes in as a plain argument.
float Clothing::DamageAfterArmor(float damage, float damageResistance) {
  const float resisted = damage * (1.0f - std::min(damageResistance, 1.0f));
  return resisted > 0 ? resisted : 0.0f;
}

Clothing::Type Clothing::RandomArmorType(bool baseItemsOnly) {
  const auto s = ServerSideSettings::CurrentSettings();
  std::vector<Type> choices = {Type::BACKPACK, Type::SHOES,      Type::BELT,   Type::LEG_ARMOR,
                               Type::MASK,     Type::HEAD_ARMOR, Type::JACKET, Type::BODY_ARMOR};
  // Weights pair with choices by position, so both lists must keep the same order and length;
  // gloves are therefore added to both.
  std::vector<float> weights = {s->backpackDropRate, s->shoesDropRate,     s->beltDropRate,   s->legArmorDropRate,
                                s->maskDropRate,     s->headArmorDropRate, s->jacketDropRate, s->bodyArmorDropRate};
  if (!baseItemsOnly) {
    choices.push_back(Type::GLOVES);
    weights.push_back(s->glovesDropRate);
  }
  return Util::WeightedChoice(weights, choices);
}

// The initialisers follow the field order of ClothingDescriptor. The values come from the base
// stats, not from armor, speed, visibility and capacity.
Clothing::ClothingDescriptor Clothing::OwnDescriptor() const {
  return {id, type, baseArmorStat, baseSpeedStat, baseVisiblityStat, baseCapacityStat, baseHealthStat, baseGrenadeStat};
}

namespace {

// Adds raw stats only. The curves are applied once to the totals, since applying them per part and
// adding would give another result.
void AddStats(Clothing::ClothingComboDescriptor& combo, const Clothing::ClothingDescriptor& part) {
  combo.armorStat += part.armorStat;
  combo.speedStat += part.speedStat;
  combo.visibilityStat += part.visibilityStat;
  combo.capacityStat += part.capacityStat;
  combo.healthStat += part.healthStat;
  combo.grenadeStat += part.grenadeStat;
}

// A catalogue object that turned out not to be clothing still goes back where it came from.
void ReturnModel(GameObject* obj, Clothing* clothing) {
  if (clothing) clothing->Recycle();
  else if (obj) ObjectPoolManager::DestroyPooled(obj);
}

}  // namespace

// Only two families combine: body armour, gloves and jacket become a BODY_ARMOR combo, belt and
// leg armour a LEG_ARMOR combo. Any other type yields a combo of this item alone under its own
// type.
void Clothing::Generate(Rarity askedRarity) {
  using T = Type;
  int wanted = 0;
  std::vector<T> candidates;
  T comboType = type;
  if (type == T::GLOVES || type == T::BODY_ARMOR || type == T::JACKET) {
    wanted = askedRarity == Rarity::UNCOMMON ? 1 : askedRarity == Rarity::RARE ? 2 : 0;
    candidates = {T::BODY_ARMOR, T::GLOVES, T::JACKET};
    comboType = T::BODY_ARMOR;
  } else if (type == T::LEG_ARMOR || type == T::BELT) {
    wanted = askedRarity == Rarity::RARE ? 1 : 0;
    candidates = {T::BELT, T::LEG_ARMOR};
    comboType = T::LEG_ARMOR;
  }
  // The base item already fills its own type, so a combo never draws that type a second time.
  std::erase(candidates, type);

  PrefabFactory* factory = PrefabFactory::Instance();
  std::vector<std::string> drawn;
  while (wanted > 0 && !candidates.empty() && factory) {
    const auto pick = std::size_t(Random::Range(0, int(candidates.size())));
    std::string drawnId = factory->RandomArmorPrefabId(askedRarity, candidates[pick], false);
    if (!drawnId.empty()) {
      drawn.push_back(std::move(drawnId));
      --wanted;
    }
    // A type leaves the list whether or not it yielded an id, so each is tried at most once and
    // the loop must end. The combo can end up with fewer parts than asked for.
    candidates.erase(candidates.begin() + std::ptrdiff_t(pick));
  }

  ClothingComboDescriptor combo;
  combo.rarity = askedRarity;
  combo.type = comboType;
  combo.clothingParts.push_back(OwnDescriptor());
  AddStats(combo, combo.clothingParts.front());
  // Without a factory nothing was drawn, so this loop does not run and the pointer is not used.
  // Each item is created just to read its stats and goes straight back.
  for (const std::string& partId : drawn) {
    GameObject* obj = factory->CreateClothingPrefab(partId);
    Clothing* part = obj ? obj->GetComponent<Clothing>() : nullptr;
    if (part) {
      combo.clothingParts.push_back(part->OwnDescriptor());
      AddStats(combo, combo.clothingParts.back());
    }
    ReturnModel(obj, part);
  }

  // Rarity follows the parts obtained, not the one asked for. A common jacket asked for as RARE
  // that finds body armour but no gloves has two parts and becomes UNCOMMON. A belt with leg
  // armour also gives UNCOMMON, even when RARE was asked.
  const std::size_t parts = combo.clothingParts.size();
  Rarity result = rarity;
  if (comboType == T::LEG_ARMOR) result = parts == 2 ? Rarity::UNCOMMON : rarity;
  else if (comboType == T::BODY_ARMOR)
    result = parts >= 3 ? Rarity::RARE : parts == 2 ? Rarity::UNCOMMON : Rarity::COMMON;
  // The item's own rarity is the floor; the comparison relies on the enumeration running from
  // lowest to highest.
  if (int(result) < int(rarity)) result = rarity;
  combo.rarity = result;

  // Computed last, from the complete sums: two parts with armour 5 each total 10 and resist 0.6,
  // where either alone would resist 0.45.
  combo._actualArmor = ActualArmor(combo.armorStat);
  combo._actualSpeed = ActualSpeed(combo.speedStat);
  combo._actualVisibility = ActualVisibility(combo.visibilityStat);
  comboDescriptor = std::move(combo);
}

std::optional<Clothing::ClothingComboDescriptor> Clothing::ReadCombo(std::string_view json) {
  auto combo = json::Read<ClothingComboDescriptor>(json);
  if (!combo) return std::nullopt;
  // Enumerations are checked as integers because a number in the text need not match a named
  // value; COUNT itself is out of range. One bad part rejects the whole combo. An empty part list
  // passes here and yields no world model later.
  auto known = [](Type t) { return int(t) >= 0 && int(t) < int(Type::COUNT); };
  if (int(combo->rarity) < 0 || int(combo->rarity) >= int(Rarity::COUNT) || !known(combo->type)) return std::nullopt;
  for (const ClothingDescriptor& part : combo->clothingParts)
    if (!known(part.type)) return std::nullopt;
  return combo;
}

GameObject* Clothing::CreateWorldModelFromDescriptor(const std::optional<ClothingComboDescriptor>& descriptor) {
  PrefabFactory* factory = PrefabFactory::Instance();
  if (!descriptor || descriptor->clothingParts.empty() || !factory) return nullptr;
  // The first part is created ahead of the loop because the new root copies its position, rotation
  // and scale. The loop reuses it at index 0 instead of creating it again.
  GameObject* first = factory->CreateClothingPrefab(descriptor->clothingParts.front().id);
  if (!first) return nullptr;

  GameObject* model = GameObject::Create(std::string("WorldModel_") + ClothingTypeName(descriptor->type));
  model->transform().SetPositionAndRotation(first->transform().position(), first->transform().rotation());
  model->transform().SetLocalScale(first->transform().localScale());

  for (std::size_t i = 0; i < descriptor->clothingParts.size(); ++i) {
    GameObject* obj = i == 0 ? first : factory->CreateClothingPrefab(descriptor->clothingParts[i].id);
    Clothing* part = obj ? obj->GetComponent<Clothing>() : nullptr;
    if (part && part->worldModel) {
      if (GameObject* copy = Instantiate(part->worldModel, &model->transform())) {
        copy->transform().SetLocalScale(Vector3::one);
        copy->transform().SetLocalRotation(Quaternion::identity);
        copy->transform().SetLocalPosition(Vector3::zero);
      }
    }
    // The copy hangs under the new root, not under the part, so it stays when the part is
    // returned. This also runs for a part without a world model; a part that could not be created
    // is skipped and the rest still appear.
    ReturnModel(obj, part);
  }
  return model;
}

void Clothing::Rig(Transform* headParent, Transform* headParent_A, Transform* headParent_B, Transform* bodyParent,
                   Transform* rightArmParent, Transform* leftArmParent, Transform* rightLegParent,
                   Transform* leftLegParent, bool male, bool purgeExistingItems, bool verticalOffset) {
  if (purgeExistingItems && bodyParent) {
    // Items are gathered before the first is recycled, because Recycle changes the hierarchy being
    // searched. Each is held as a Ref and tested again in case it has gone by its turn. Worn items
    // are found under bodyParent because the last step of Rig puts their roots there.
    std::vector<Ref<Clothing>> worn;
    for (Clothing* c : bodyParent->gameObject().GetComponentsInChildren<Clothing>(false))
      if (c != this && c->type == type) worn.emplace_back(*c);
    for (Ref<Clothing>& c : worn)
      if (c) c->Recycle();
  }

  auto place = [](Transform& part, Transform* parent) {
    part.SetParent(parent, false);
    part.SetLocalScale(Vector3::one);
    part.SetLocalRotation(Quaternion::identity);
    part.SetLocalPosition(Vector3::zero);
  };

  const std::pair<std::vector<Ref<ClothingPart>>*, Transform*> limbs[] = {{&bodyParts, bodyParent},
                                                                          {&rightArmParts, rightArmParent},
                                                                          {&leftArmParts, leftArmParent},
                                                                          {&rightLegParts, rightLegParent},
                                                                          {&leftLegParts, leftLegParent}};
  for (const auto& [parts, target] : limbs) {
    // A group without a pivot is left untouched, so its parts stay where they were.
    if (!target) continue;
    for (const Ref<ClothingPart>& part : *parts) {
      if (!part) continue;
      GameObject& obj = part->gameObject();
      // Parts for the other sex are hidden but not moved; Recycle activates them again with the
      // rest.
      if (part->male != male) {
        obj.SetActive(false);
        continue;
      }
      obj.SetActive(true);
      place(obj.transform(), target);
      obj.SetActive(false);
    }
  }

  const std::pair<std::vector<Ref<ClothingPart>>*, Transform*> heads[] = {{&headParts_A, headParent_A},
                                                                          {&headParts_B, headParent_B}};
  for (const auto& [parts, model] : heads) {
    if (!headParent || !model) continue;
    for (const Ref<ClothingPart>& part : *parts) {
      if (!part) continue;
      GameObject& obj = part->gameObject();
      if (part->male != male) {
        obj.SetActive(false);
        continue;
      }
      obj.SetActive(true);
      // Placed in two steps: the part is first zeroed on headParent and shifted 0.04 down its own
      // axis, then handed to the head model with its world pose kept. The head pivot thus decides
      // where it sits, and the model decides what it moves with.
      place(obj.transform(), headParent);
      if (verticalOffset) obj.transform().Translate(Vector3(0, headVerticalOffset, 0), Space::Self);
      obj.transform().SetParent(model, true);
    }
  }

  transform().SetParent(bodyParent, true);
}

// Parts mounted by Rig hang on the body, so they must come back before the item is pooled, or they
// would stay behind on the wearer.
void Clothing::Recycle() {
  for (const PartGroup& g : Groups()) {
    for (std::size_t i = 0; i < g.parts->size(); ++i) {
      const Ref<ClothingPart>& part = (*g.parts)[i];
      if (!part) continue;  // went with the body it was mounted on
      GameObject& obj = part->gameObject();
      obj.SetActive(true);
      Transform& t = obj.transform();
      // The parent is set before the pose because the recorded values are local. The size checks
      // leave a part's current values alone when no pose was recorded for its index.
      t.SetParent(&transform(), false);
      if (i < g.scale->size()) t.SetLocalScale((*g.scale)[i]);
      if (i < g.position->size()) t.SetLocalPosition((*g.position)[i]);
      if (i < g.rotation->size()) t.SetLocalRotation((*g.rotation)[i]);
    }
  }
  // Follows the loop so that the returned parts get the layer too. Pooling comes last, once the
  // layer and type are restored for the next user.
  Util::SetLayerRecursively(&gameObject(), defaultLayer);
  type = defaultType;
  ObjectPoolManager::DestroyPooled(&gameObject());
}

}  // namespace game
