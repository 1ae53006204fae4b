// The crates' prize pool on the catalogue: which starter items a crate may give, the draw with
// its rarity cascade and duplicate chance, and the rarity correction of the prize crate's wheel.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/progression/wardrobe/Clothing.h"

namespace game {
namespace {

using engine::Random;

// Fixed prizes of a profile's first crate: the first for a common crate, the second for the two
// higher rarities.
constexpr const char* kFirstCommonShirt = "clothing_shirt_02";
constexpr const char* kFirstFancyShirt = "clothing_shirt_12";

// Gives null when a list has no row for that rarity, so callers skip short lists instead of
// reading past the end.
const std::vector<std::string>* IdsOf(const PrefabFactory::OrganizedEntries::ClothingList& list, Rarity rarity) {
  const auto index = static_cast<std::size_t>(rarity);
  return index < list.rarityList.size() ? &list.rarityList[index].ids : nullptr;
}

// Whether some starter id of that rarity is not owned (crate-eligible ones only, when asked).
bool AnyLocked(const PrefabFactory& factory, Rarity rarity, bool crateOnly) {
  for (const auto& list : factory.organizedEntries.starterClothingList)
    if (const auto* ids = IdsOf(list, rarity))
      for (const std::string& id : *ids)
        if ((!crateOnly || factory.ClothingCanAppearInLootBox(id)) && !Clothing::IsIdUnlocked(id)) return true;
  return false;
}

// The list must not be empty; the draw below checks that before each call.
const std::string& UniformPick(const std::vector<std::string>& ids) {
  return ids[static_cast<std::size_t>(Random::Range(0, static_cast<int>(ids.size())))];
}

}  // namespace

bool PrefabFactory::ClothingCanAppearInLootBox(std::string_view id) const {
  for (const std::string& banned : organizedEntries.lootBoxBlacklist)
    if (banned == id) return false;
  return true;
}

bool PrefabFactory::AnyBluesLocked() const { return AnyLocked(*this, Rarity::UNCOMMON, true); }

bool PrefabFactory::AnyPurplesLocked() const { return AnyLocked(*this, Rarity::RARE, true); }

// Keeps the wheel from landing on a rarity with nothing left to unlock, by trying the wanted
// rarity and then its substitutes. With all rares owned and an uncommon still locked, RARE becomes
// UNCOMMON.
Rarity PrefabFactory::CorrectedRarity(Rarity targetRarity) const {
  // Passing false counts blacklisted ids as well, unlike the two button checks above.
  const bool c = AnyLocked(*this, Rarity::COMMON, false);
  const bool u = AnyLocked(*this, Rarity::UNCOMMON, false);
  const bool r = AnyLocked(*this, Rarity::RARE, false);
  if (!c && !u && !r) return targetRarity;
  using Order = std::array<Rarity, 3>;
  Order order;
  switch (targetRarity) {
    case Rarity::COMMON: order = {Rarity::COMMON, Rarity::UNCOMMON, Rarity::RARE}; break;
    // An uncommon target falls to common before it rises to rare.
    case Rarity::UNCOMMON: order = {Rarity::UNCOMMON, Rarity::COMMON, Rarity::RARE}; break;
    case Rarity::RARE: order = {Rarity::RARE, Rarity::UNCOMMON, Rarity::COMMON}; break;
    default: return targetRarity;
  }
  for (Rarity candidate : order)
    if ((candidate == Rarity::COMMON && c) || (candidate == Rarity::UNCOMMON && u) || (candidate == Rarity::RARE && r))
      return candidate;
  return targetRarity;
}

// Draws a prize and creates its object, or returns null when nothing is left to unlock or the
// prefab gives no Clothing; LootBox then pays gems.
Clothing* PrefabFactory::CreateRandomPrizeClothing(Rarity targetRarity, bool shirtsOnly, bool noDuplicates) {
  auto make = [this](std::string_view id) -> Clothing* {
    engine::GameObject* model = CreateClothingPrefab(id);
    return model ? model->GetComponent<Clothing>() : nullptr;
  };
  // The fixed shirt comes back whether or not it is owned, and the duplicate flag stays as it was.
  if (shirtsOnly) {
    if (targetRarity == Rarity::COMMON) return make(kFirstCommonShirt);
    if (targetRarity == Rarity::UNCOMMON || targetRarity == Rarity::RARE) return make(kFirstFancyShirt);
  }
  // Owned items needed before duplicates can appear at all: 8 for a common target, 4 for the
  // others.
  const std::size_t threshold = targetRarity == Rarity::COMMON ? 8 : 4;

  std::vector<std::string> locked, owned;
  auto gather = [&](Rarity rarity) {
    for (const auto& list : organizedEntries.starterClothingList)
      if (const auto* ids = IdsOf(list, rarity))
        for (const std::string& id : *ids)
          if (ClothingCanAppearInLootBox(id)) (Clothing::IsIdUnlocked(id) ? owned : locked).push_back(id);
  };
  // Goes down one rarity at a time while nothing locked is found. Owned ids add up on the way: 5
  // owned rares with none locked, then 2 owned and 4 locked uncommons, give 7 owned and 4 locked.
  if (targetRarity == Rarity::RARE) gather(Rarity::RARE);
  if (static_cast<int>(targetRarity) >= static_cast<int>(Rarity::UNCOMMON) && locked.empty()) gather(Rarity::UNCOMMON);
  if (locked.empty()) gather(Rarity::COMMON);

  // The draw after a duplicate takes from the locked items alone, so this pool does not give two
  // duplicates in a row.
  if (lastRandomPrizeWasDuplicate) {
    lastRandomPrizeWasDuplicate = false;
    return locked.empty() ? nullptr : make(UniformPick(locked));
  }
  if (locked.empty()) return nullptr;
  if (!owned.empty() && owned.size() >= threshold) {
    const float share = static_cast<float>(owned.size()) / static_cast<float>(owned.size() + locked.size());
    // The chance grows with the owned share: 12 owned and 4 locked give a share of 0.75 and a
    // chance of 0.625. With noDuplicates it is 0, which the strict comparison below cannot pass.
    const float p = noDuplicates ? 0.0f : engine::Mathf::Lerp(0.25f, 0.75f, share);
    if (Random::value() < p) {
      lastRandomPrizeWasDuplicate = true;
      return make(UniformPick(owned));
    }
  }
  lastRandomPrizeWasDuplicate = false;
  return make(UniformPick(locked));
}

// Without a catalogue this gives null, which GiveLoot treats like an empty pool.
Clothing* Clothing::CreateRandomPrize(Rarity targetRarity, bool shirtsOnly, bool noDuplicates) {
  PrefabFactory* factory = PrefabFactory::Instance();
  return factory ? factory->CreateRandomPrizeClothing(targetRarity, shirtsOnly, noDuplicates) : nullptr;
}

}  // namespace game
