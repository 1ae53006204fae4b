/*
 * Translates the catalogue's clothing lists and rarity rows between JSON and their in-memory form,
 * using names in place of enumeration numbers. Two name tables serve both directions: the parse
 * functions search them for Read, and the name functions index them for Write. The list codec
 * handles types and rarities itself and passes the ids to the string list codec, while the row
 * codec handles only "type" and leaves the other members to RecordCodec. Failures return false
 * with a message naming the place.
 */
#include "game/core/catalogue/CatalogueCodecs.h"

#include <array>

namespace game {

namespace {
// The position of a name is its enumerator's value, so a change to the enumeration must be made
// here at the same place.
constexpr std::array<const char*, 12> kClothingTypeNames = {"SHIRT",     "PANTS",      "GLOVES", "SHOES",
                                                            "LEG_ARMOR", "BODY_ARMOR", "BELT",   "MASK",
                                                            "HAT",       "BACKPACK",   "JACKET", "HEAD_ARMOR"};
constexpr std::array<const char*, 3> kRarityNames = {"COMMON", "UNCOMMON", "RARE"};
}  // namespace

const char* ClothingTypeName(Clothing::Type type) {
  auto i = static_cast<std::size_t>(type);
  return i < kClothingTypeNames.size() ? kClothingTypeNames[i] : "";
}

const char* RarityName(Rarity rarity) {
  auto i = static_cast<std::size_t>(rarity);
  return i < kRarityNames.size() ? kRarityNames[i] : "";
}

// Matching is exact, so "shirt" fails. On failure `out` keeps its old value, which may be
// uninitialised in the caller.
bool ParseClothingType(std::string_view name, Clothing::Type& out) {
  for (std::size_t i = 0; i < kClothingTypeNames.size(); ++i)
    if (name == kClothingTypeNames[i]) return out = static_cast<Clothing::Type>(i), true;
  return false;
}

bool ParseRarity(std::string_view name, Rarity& out) {
  for (std::size_t i = 0; i < kRarityNames.size(); ++i)
    if (name == kRarityNames[i]) return out = static_cast<Rarity>(i), true;
  return false;
}

}  // namespace game

namespace engine {

using game::PrefabFactory;
using Organized = PrefabFactory::OrganizedEntries;

bool FieldCodec<std::vector<Organized::ClothingList>>::Read(const json::Value& j, Lists& v, LoadContext& ctx,
                                                            std::string& err) {
  if (!j.IsObject()) return err = "expected an object of clothing types", false;
  // Starts from a full set of empty lists, so types the file leaves out end up empty and old
  // contents don't survive.
  v.assign(Organized::kClothingTypes, Organized::ClothingList{});
  for (const auto& [typeName, byRarity] : j.Fields()) {
    if (typeName == "comment") continue;
    game::Clothing::Type type;
    if (!game::ParseClothingType(typeName, type)) return err = "unknown clothing type \"" + typeName + "\"", false;
    if (!byRarity.IsObject()) return err = typeName + ": expected an object of rarities", false;
    auto& rarities = v[std::size_t(type)].rarityList;
    for (const auto& [rarityName, ids] : byRarity.Fields()) {
      game::Rarity rarity;
      if (!game::ParseRarity(rarityName, rarity))
        return err = typeName + ": unknown rarity \"" + rarityName + "\"", false;
      // Each level puts its own name in front, so a bad id list is reported as "SHIRT.COMMON: "
      // and the reason.
      if (!FieldCodec<std::vector<std::string>>::Read(ids, rarities[std::size_t(rarity)].ids, ctx, err))
        return err = typeName + "." + rarityName + ": " + err, false;
    }
  }
  return true;
}

json::Value FieldCodec<std::vector<Organized::ClothingList>>::Write(const Lists& v, SaveContext&) {
  json::Value out = json::Value::Object();
  for (std::size_t t = 0; t < v.size(); ++t) {
    json::Value rarities = json::Value::Object();
    // Empty rarities, and then types with none left, are omitted; Read restores them as empty
    // lists.
    for (std::size_t r = 0; r < v[t].rarityList.size(); ++r)
      if (!v[t].rarityList[r].ids.empty()) rarities.Set(game::RarityName(game::Rarity(r)), v[t].rarityList[r].ids);
    if (!rarities.Empty()) out.Set(game::ClothingTypeName(game::Clothing::Type(t)), std::move(rarities));
  }
  return out;
}

bool FieldCodec<PrefabFactory::ClothingRarityTable::Entry>::Read(const json::Value& j,
                                                                 PrefabFactory::ClothingRarityTable::Entry& v,
                                                                 LoadContext& ctx, std::string& err) {
  auto type = [&v](std::string_view name, const json::Value& t, std::string& e) {
    // False with `e` untouched means the member is not "type"; false with `e` set means its value
    // is bad.
    if (name != "type") return false;
    if (t.IsString() && game::ParseClothingType(t.AsString(), v.type)) return true;
    std::int64_t number = 0;
    if (t.IsInteger() && t.ToInt(number, 0, static_cast<std::int64_t>(game::Clothing::Type::COUNT) - 1))
      return v.type = game::Clothing::Type(number), true;
    return e = "expected a clothing type", false;
  };
  return RecordCodec<PrefabFactory::ClothingRarityTable::Entry>::Read(j, v, ctx, err, type);
}

json::Value FieldCodec<PrefabFactory::ClothingRarityTable::Entry>::Write(
    const PrefabFactory::ClothingRarityTable::Entry& v, SaveContext& ctx) {
  // The record's field list has no "type", so it is added here, as a name even if it was read as a
  // number.
  json::Value out = json::Value::Object({{"type", game::ClothingTypeName(v.type)}});
  for (const auto& [name, value] : RecordCodec<PrefabFactory::ClothingRarityTable::Entry>::Write(v, ctx).Fields())
    out.Set(name, value);
  return out;
}

}  // namespace engine
