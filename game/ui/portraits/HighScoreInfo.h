// HighScoreInfo: the best-placement record stored as JSON under "highScoreInfo", read by both
// portraits; and the rules a portrait takes from it (default record, pose, gun held, ordinal).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "game/combat/weapons/Gun.h"
#include "game/progression/wardrobe/Clothing.h"

namespace game {

struct HighScoreInfo {
  static constexpr std::int32_t kNoPlacement = 1000;
  static constexpr const char* kKey = "highScoreInfo";

  std::int32_t rank = kNoPlacement;
  std::string headId;
  std::vector<std::string> baseClothingIds;
  std::vector<std::optional<Clothing::ClothingComboDescriptor>> armor;
  std::vector<std::optional<Gun::GunDescriptor>> guns;

  // The selected head, shirt and pants (an unset slot gives an empty id), no armour and the
  // default gun, with no placement.
  static HighScoreInfo Default();
  // The stored record; none when the key is absent, empty or does not read as a record (also
  // when it names a rarity or a type outside its enumeration).
  static std::optional<HighScoreInfo> ReadStored();
  // Writes the record under the key; false (and nothing stored) when it gives no JSON text.
  static bool Store(const HighScoreInfo& info);

  // The worn menu items of HAT, MASK, SHIRT, PANTS and SHOES in that order, empty ones left out.
  static std::vector<std::string> WornBaseClothingIds();
  // The guns of an avatar's slots as the record holds them.
  static std::vector<std::optional<Gun::GunDescriptor>> GunsOf(const std::vector<Gun::DescriptorPtr>& slots);

  // The animator's "Pose" of the best-placement portrait: 5 for a winner down to 0 from the
  // tenth place on; 5 for a placement of 0 or less.
  static int PoseForRank(int rank);
  // The gun the figure holds: highest rarity, then highest type; equal ones keep their order
  // and absent entries come last. None for an empty list or when no entry is present.
  static std::optional<Gun::GunDescriptor> BestGun(const std::vector<std::optional<Gun::GunDescriptor>>& guns);
  // The placement label: empty with no placement (1000) or a placement of 0 or less, else the
  // ordinal ("1st", "12th").
  static std::string RankText(int rank);
};

MF_JSON_RECORD(HighScoreInfo, rank, headId, baseClothingIds, armor, guns);

}  // namespace game
