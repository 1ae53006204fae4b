// How the catalogue's rows and organised lists are authored. Clothing lists are objects keyed by
// type and rarity names ({"SHIRT": {"COMMON": ["clothing_shirt_01"]}}), so no list depends on
// its position; a row is {"id", "gameObject": "Models/..."}.
#pragma once
#include <string>
#include <string_view>

#include "engine/json/Json.h"
#include "engine/scene/RecordCodec.h"
#include "game/core/catalogue/PrefabFactory.h"

namespace game {
// Upper-case names as the enumerations spell them; "" outside the enumeration.
const char* ClothingTypeName(Clothing::Type type);
const char* RarityName(Rarity rarity);
bool ParseClothingType(std::string_view name, Clothing::Type& out);
bool ParseRarity(std::string_view name, Rarity& out);
}  // namespace game

namespace game {
MF_JSON_RECORD(PrefabFactory::PrefabEntry, id, gameObject)
MF_JSON_RECORD(PrefabFactory::OrganizedEntries, starterClothingIds, starterClothingList, armorList, baseArmorList,
               attachmentIds_PISTOL, attachmentIds_SMG, attachmentIds_SHOTGUN, attachmentIds_RIFLE, attachmentIds_OPTIC,
               attachmentIds_MUZZLE, attachmentIds_MAGAZINE, attachmentIds_STOCK, attachmentIds_GRIP, pistolIds, smgIds,
               shotgunIds, rifleIds, lootBoxBlacklist)
// "type" is read apart: by name (or number) here, where other clothing fields take the number.
MF_JSON_RECORD(PrefabFactory::ClothingRarityTable::Entry, minArmorStat, maxArmorStat, minSpeedStat, maxSpeedStat,
               minVisibilityStat, maxVisibilityStat, minCapacityStat, maxCapacityStat, minHealthStat, maxHealthStat,
               minGrenadeStat, maxGrenadeStat)
MF_JSON_RECORD(PrefabFactory::ClothingRarityTable, entries)
}  // namespace game

namespace engine {

template <>
struct FieldCodec<std::vector<game::PrefabFactory::OrganizedEntries::ClothingList>> {
  using Lists = std::vector<game::PrefabFactory::OrganizedEntries::ClothingList>;
  static bool Read(const json::Value& j, Lists& v, LoadContext& ctx, std::string& err);
  static json::Value Write(const Lists& v, SaveContext& ctx);
};

template <>
struct FieldCodec<game::PrefabFactory::ClothingRarityTable::Entry> {
  static bool Read(const json::Value& j, game::PrefabFactory::ClothingRarityTable::Entry& v, LoadContext& ctx,
                   std::string& err);
  static json::Value Write(const game::PrefabFactory::ClothingRarityTable::Entry& v, SaveContext& ctx);
};

}  // namespace engine
