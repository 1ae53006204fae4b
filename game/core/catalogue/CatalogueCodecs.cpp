#include "game/core/catalogue/CatalogueCodecs.h"

#include <array>
#include <functional>

namespace game {

namespace {
constexpr std::array<const char*, 12> kClothingTypeNames = {"SHIRT",      "PANTS", "GLOVES", "SHOES",
                                                            "LEG_ARMOR",  "BODY_ARMOR", "BELT", "MASK",
                                                            "HAT",        "BACKPACK",   "JACKET", "HEAD_ARMOR"};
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

namespace {

// Reads the members of an authored object through a table of named readers; a member that is
// not in the table is an error, a missing one keeps its value.
using MemberReader = std::function<bool(const Json&, std::string&)>;
bool ReadObject(const Json& j, const std::vector<std::pair<const char*, MemberReader>>& members, std::string& err) {
  if (!j.is_object()) return err = "expected an object", false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "comment") continue;
    const MemberReader* reader = nullptr;
    for (auto& m : members)
      if (it.key() == m.first) reader = &m.second;
    if (!reader) return err = "unknown member \"" + it.key() + "\"", false;
    if (!(*reader)(it.value(), err)) return err = it.key() + ": " + err, false;
  }
  return true;
}

template <class T>
std::pair<const char*, MemberReader> Member(const char* name, T& field, LoadContext& ctx) {
  return {name, [&field, &ctx](const Json& j, std::string& err) { return FieldCodec<T>::Read(j, field, ctx, err); }};
}

}  // namespace

bool FieldCodec<PrefabFactory::PrefabEntry>::Read(const Json& j, PrefabFactory::PrefabEntry& v, LoadContext& ctx,
                                                   std::string& err) {
  v = {};
  return ReadObject(j, {Member("id", v.id, ctx), Member("gameObject", v.gameObject, ctx)}, err);
}

Json FieldCodec<PrefabFactory::PrefabEntry>::Write(const PrefabFactory::PrefabEntry& v, SaveContext& ctx) {
  return Json{{"id", v.id}, {"gameObject", FieldCodec<TemplateRef>::Write(v.gameObject, ctx)}};
}

bool FieldCodec<std::vector<Organized::ClothingList>>::Read(const Json& j, Lists& v, LoadContext& ctx,
                                                             std::string& err) {
  if (!j.is_object()) return err = "expected an object of clothing types", false;
  v.assign(Organized::kClothingTypes, Organized::ClothingList{});
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "comment") continue;
    game::Clothing::Type type;
    if (!game::ParseClothingType(it.key(), type)) return err = "unknown clothing type \"" + it.key() + "\"", false;
    if (!it.value().is_object()) return err = it.key() + ": expected an object of rarities", false;
    auto& rarities = v[std::size_t(type)].rarityList;
    for (auto r = it.value().begin(); r != it.value().end(); ++r) {
      game::Rarity rarity;
      if (!game::ParseRarity(r.key(), rarity)) return err = it.key() + ": unknown rarity \"" + r.key() + "\"", false;
      if (!FieldCodec<std::vector<std::string>>::Read(r.value(), rarities[std::size_t(rarity)].ids, ctx, err))
        return err = it.key() + "." + r.key() + ": " + err, false;
    }
  }
  return true;
}

Json FieldCodec<std::vector<Organized::ClothingList>>::Write(const Lists& v, SaveContext&) {
  Json out = Json::object();
  for (std::size_t t = 0; t < v.size(); ++t) {
    Json rarities = Json::object();
    for (std::size_t r = 0; r < v[t].rarityList.size(); ++r)
      if (!v[t].rarityList[r].ids.empty())
        rarities[game::RarityName(game::Rarity(r))] = v[t].rarityList[r].ids;
    if (!rarities.empty()) out[game::ClothingTypeName(game::Clothing::Type(t))] = rarities;
  }
  return out;
}

bool FieldCodec<Organized>::Read(const Json& j, Organized& v, LoadContext& ctx, std::string& err) {
  v = {};
  return ReadObject(j,
                    {Member("starterClothingIds", v.starterClothingIds, ctx),
                     Member("starterClothingList", v.starterClothingList, ctx),
                     Member("armorList", v.armorList, ctx),
                     Member("baseArmorList", v.baseArmorList, ctx),
                     Member("attachmentIds_PISTOL", v.attachmentIds_PISTOL, ctx),
                     Member("attachmentIds_SMG", v.attachmentIds_SMG, ctx),
                     Member("attachmentIds_SHOTGUN", v.attachmentIds_SHOTGUN, ctx),
                     Member("attachmentIds_RIFLE", v.attachmentIds_RIFLE, ctx),
                     Member("attachmentIds_OPTIC", v.attachmentIds_OPTIC, ctx),
                     Member("attachmentIds_MUZZLE", v.attachmentIds_MUZZLE, ctx),
                     Member("attachmentIds_MAGAZINE", v.attachmentIds_MAGAZINE, ctx),
                     Member("attachmentIds_STOCK", v.attachmentIds_STOCK, ctx),
                     Member("attachmentIds_GRIP", v.attachmentIds_GRIP, ctx),
                     Member("pistolIds", v.pistolIds, ctx),
                     Member("smgIds", v.smgIds, ctx),
                     Member("shotgunIds", v.shotgunIds, ctx),
                     Member("rifleIds", v.rifleIds, ctx),
                     Member("lootBoxBlacklist", v.lootBoxBlacklist, ctx)},
                    err);
}

Json FieldCodec<Organized>::Write(const Organized& v, SaveContext& ctx) {
  using ClothingLists = FieldCodec<std::vector<Organized::ClothingList>>;
  return Json{{"starterClothingIds", v.starterClothingIds},
              {"starterClothingList", ClothingLists::Write(v.starterClothingList, ctx)},
              {"armorList", ClothingLists::Write(v.armorList, ctx)},
              {"baseArmorList", ClothingLists::Write(v.baseArmorList, ctx)},
              {"attachmentIds_PISTOL", v.attachmentIds_PISTOL},
              {"attachmentIds_SMG", v.attachmentIds_SMG},
              {"attachmentIds_SHOTGUN", v.attachmentIds_SHOTGUN},
              {"attachmentIds_RIFLE", v.attachmentIds_RIFLE},
              {"attachmentIds_OPTIC", v.attachmentIds_OPTIC},
              {"attachmentIds_MUZZLE", v.attachmentIds_MUZZLE},
              {"attachmentIds_MAGAZINE", v.attachmentIds_MAGAZINE},
              {"attachmentIds_STOCK", v.attachmentIds_STOCK},
              {"attachmentIds_GRIP", v.attachmentIds_GRIP},
              {"pistolIds", v.pistolIds},
              {"smgIds", v.smgIds},
              {"shotgunIds", v.shotgunIds},
              {"rifleIds", v.rifleIds},
              {"lootBoxBlacklist", v.lootBoxBlacklist}};
}

bool FieldCodec<PrefabFactory::ClothingRarityTable::Entry>::Read(const Json& j,
                                                                  PrefabFactory::ClothingRarityTable::Entry& v,
                                                                  LoadContext& ctx, std::string& err) {
  v = {};
  MemberReader type = [&v](const Json& t, std::string& e) {
    if (t.is_string() && game::ParseClothingType(t.get<std::string>(), v.type)) return true;
    if (t.is_number_integer()) return v.type = game::Clothing::Type(t.get<int>()), true;
    return e = "expected a clothing type", false;
  };
  return ReadObject(j,
                    {{"type", type},
                     Member("minArmorStat", v.minArmorStat, ctx),
                     Member("maxArmorStat", v.maxArmorStat, ctx),
                     Member("minSpeedStat", v.minSpeedStat, ctx),
                     Member("maxSpeedStat", v.maxSpeedStat, ctx),
                     Member("minVisibilityStat", v.minVisibilityStat, ctx),
                     Member("maxVisibilityStat", v.maxVisibilityStat, ctx),
                     Member("minCapacityStat", v.minCapacityStat, ctx),
                     Member("maxCapacityStat", v.maxCapacityStat, ctx),
                     Member("minHealthStat", v.minHealthStat, ctx),
                     Member("maxHealthStat", v.maxHealthStat, ctx),
                     Member("minGrenadeStat", v.minGrenadeStat, ctx),
                     Member("maxGrenadeStat", v.maxGrenadeStat, ctx)},
                    err);
}

Json FieldCodec<PrefabFactory::ClothingRarityTable::Entry>::Write(const PrefabFactory::ClothingRarityTable::Entry& v,
                                                                  SaveContext&) {
  return Json{{"type", game::ClothingTypeName(v.type)}, {"minArmorStat", v.minArmorStat},
              {"maxArmorStat", v.maxArmorStat},        {"minSpeedStat", v.minSpeedStat},
              {"maxSpeedStat", v.maxSpeedStat},        {"minVisibilityStat", v.minVisibilityStat},
              {"maxVisibilityStat", v.maxVisibilityStat}, {"minCapacityStat", v.minCapacityStat},
              {"maxCapacityStat", v.maxCapacityStat},  {"minHealthStat", v.minHealthStat},
              {"maxHealthStat", v.maxHealthStat},      {"minGrenadeStat", v.minGrenadeStat},
              {"maxGrenadeStat", v.maxGrenadeStat}};
}

bool FieldCodec<PrefabFactory::ClothingRarityTable>::Read(const Json& j, PrefabFactory::ClothingRarityTable& v,
                                                          LoadContext& ctx, std::string& err) {
  v = {};
  return ReadObject(j, {Member("entries", v.entries, ctx)}, err);
}

Json FieldCodec<PrefabFactory::ClothingRarityTable>::Write(const PrefabFactory::ClothingRarityTable& v,
                                                           SaveContext& ctx) {
  return Json{{"entries", FieldCodec<std::vector<PrefabFactory::ClothingRarityTable::Entry>>::Write(v.entries, ctx)}};
}

}  // namespace engine
