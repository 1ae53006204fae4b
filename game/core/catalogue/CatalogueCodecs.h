// How the catalogue's rows and organised lists are authored. Clothing lists are objects keyed by
// type and rarity names ({"SHIRT": {"COMMON": ["clothing_shirt_01"]}}), so no list depends on
// its position; a row is {"id", "gameObject": "Models/..."}.
#pragma once
#include <string>
#include <string_view>

#include "engine/scene/FieldCodec.h"
#include "game/core/catalogue/PrefabFactory.h"

namespace game {
// Upper-case names as the enumerations spell them; "" outside the enumeration.
const char* ClothingTypeName(Clothing::Type type);
const char* RarityName(Rarity rarity);
bool ParseClothingType(std::string_view name, Clothing::Type& out);
bool ParseRarity(std::string_view name, Rarity& out);
}  // namespace game

namespace engine {

template <>
struct FieldCodec<game::PrefabFactory::PrefabEntry> {
  static bool Read(const Json& j, game::PrefabFactory::PrefabEntry& v, LoadContext& ctx, std::string& err);
  static Json Write(const game::PrefabFactory::PrefabEntry& v, SaveContext& ctx);
};

template <>
struct FieldCodec<std::vector<game::PrefabFactory::OrganizedEntries::ClothingList>> {
  using Lists = std::vector<game::PrefabFactory::OrganizedEntries::ClothingList>;
  static bool Read(const Json& j, Lists& v, LoadContext& ctx, std::string& err);
  static Json Write(const Lists& v, SaveContext& ctx);
};

template <>
struct FieldCodec<game::PrefabFactory::OrganizedEntries> {
  static bool Read(const Json& j, game::PrefabFactory::OrganizedEntries& v, LoadContext& ctx, std::string& err);
  static Json Write(const game::PrefabFactory::OrganizedEntries& v, SaveContext& ctx);
};

template <>
struct FieldCodec<game::PrefabFactory::ClothingRarityTable::Entry> {
  static bool Read(const Json& j, game::PrefabFactory::ClothingRarityTable::Entry& v, LoadContext& ctx,
                   std::string& err);
  static Json Write(const game::PrefabFactory::ClothingRarityTable::Entry& v, SaveContext& ctx);
};

template <>
struct FieldCodec<game::PrefabFactory::ClothingRarityTable> {
  static bool Read(const Json& j, game::PrefabFactory::ClothingRarityTable& v, LoadContext& ctx, std::string& err);
  static Json Write(const game::PrefabFactory::ClothingRarityTable& v, SaveContext& ctx);
};

}  // namespace engine
