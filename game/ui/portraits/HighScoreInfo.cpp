// The best-placement record's defaults, storage and the rules read from it.
#include "game/ui/portraits/HighScoreInfo.h"

#include <algorithm>

#include "engine/core/Mathf.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/combat/body/Head.h"
#include "game/core/util/Util.h"

namespace game {

using namespace engine;

HighScoreInfo HighScoreInfo::Default() {
  HighScoreInfo info;
  info.rank = kNoPlacement;
  info.headId = Head::SelectedHeadId();
  info.baseClothingIds = {Clothing::SelectedClothingId(Clothing::Type::SHIRT),
                          Clothing::SelectedClothingId(Clothing::Type::PANTS)};
  info.guns = {Gun::DefaultDescriptor()};
  return info;
}

namespace {

// Range check on the integer value, since a number read from JSON can lie outside its enumeration;
// negative values fail as well.
template <class E>
bool Below(E value, int end) {
  return static_cast<int>(value) >= 0 && static_cast<int>(value) < end;
}

// Rarities, gun types and clothing types of the record name members of their enumerations.
bool Valid(const HighScoreInfo& info) {
  const int rarities = static_cast<int>(Rarity::COUNT);
  for (const auto& combo : info.armor) {
    // An absent entry is a legal empty slot and does not spoil the record.
    if (!combo) continue;
    if (!Below(combo->rarity, rarities) || !Below(combo->type, static_cast<int>(Clothing::Type::COUNT))) return false;
    for (const Clothing::ClothingDescriptor& part : combo->clothingParts)
      if (!Below(part.type, static_cast<int>(Clothing::Type::COUNT))) return false;
  }
  // SHOTGUN is taken as the last gun type, so a type added after it would make stored records
  // invalid until this bound is moved.
  for (const auto& gun : info.guns)
    if (gun && (!Below(gun->rarity, rarities) || !Below(gun->type, static_cast<int>(Gun::Type::SHOTGUN) + 1)))
      return false;
  return true;
}

}  // namespace

std::optional<HighScoreInfo> HighScoreInfo::ReadStored() {
  if (!PlayerPrefs::HasKey(kKey)) return std::nullopt;
  const std::string text = PlayerPrefs::GetString(kKey, "");
  if (text.empty()) return std::nullopt;
  std::optional<HighScoreInfo> info = json::Read<HighScoreInfo>(text);
  // One bad value rejects the whole record, so callers never receive a partly valid one; a failed
  // read is already empty and passes through below.
  if (info && !Valid(*info)) return std::nullopt;
  return info;
}

bool HighScoreInfo::Store(const HighScoreInfo& info) {
  const std::string text = json::Write(info);
  if (text.empty()) return false;
  PlayerPrefs::SetString(kKey, text);
  return true;
}

std::vector<std::string> HighScoreInfo::WornBaseClothingIds() {
  std::vector<std::string> ids;
  for (Clothing::Type type : {Clothing::Type::HAT, Clothing::Type::MASK, Clothing::Type::SHIRT, Clothing::Type::PANTS,
                              Clothing::Type::SHOES}) {
    std::string id = Clothing::SelectedClothingId(type);
    if (!id.empty()) ids.push_back(std::move(id));
  }
  return ids;
}

std::vector<std::optional<Gun::GunDescriptor>> HighScoreInfo::GunsOf(const std::vector<Gun::DescriptorPtr>& slots) {
  std::vector<std::optional<Gun::GunDescriptor>> guns;
  guns.reserve(slots.size());
  // An empty slot becomes an empty entry and is not dropped, so positions in the record still
  // match the avatar's slots.
  for (const Gun::DescriptorPtr& d : slots) guns.push_back(d ? std::optional<Gun::GunDescriptor>(*d) : std::nullopt);
  return guns;
}

int HighScoreInfo::PoseForRank(int rank) {
  // The bounds run backwards so that a better rank gives a larger t: rank 10 gives 0, rank 1 gives
  // 1, and rank 4 gives 6/9, which becomes 3.33 and rounds to pose 3. Clamping holds ranks outside
  // 1 to 10 at the end poses.
  const float t = Mathf::InverseLerp(10.0f, 1.0f, static_cast<float>(rank));
  return Mathf::RoundToInt(Mathf::Lerp(0.0f, 5.0f, t));
}

std::optional<Gun::GunDescriptor> HighScoreInfo::BestGun(const std::vector<std::optional<Gun::GunDescriptor>>& guns) {
  // Sorts a copy, because the caller's list is in slot order and must keep it.
  std::vector<std::optional<Gun::GunDescriptor>> sorted = guns;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    // Present sorts before absent, and two absent entries compare as equal, which the sort needs
    // for a consistent order.
    if (!a || !b) return a.has_value() && !b.has_value();
    if (a->rarity != b->rarity) return static_cast<int>(a->rarity) > static_cast<int>(b->rarity);
    return static_cast<int>(a->type) > static_cast<int>(b->type);
  });
  if (sorted.empty()) return std::nullopt;
  // The front is itself empty when no entry holds a gun, since absent ones sort last.
  return sorted.front();
}

std::string HighScoreInfo::RankText(int rank) {
  // The marker value 1000 has to be caught here, or a player without a placement would be shown an
  // ordinal for it.
  if (rank <= 0 || rank == kNoPlacement) return "";
  return Util::OrdinalSuffix(rank);
}

}  // namespace game
