/*
 * Loads the game's model catalogue, makes instances from its rows and draws random item ids for
 * loot and starting outfits. Awake publishes the component as the shared instance and reads the
 * catalogue file into the fields that Describe registers. The Create methods find a row by id and
 * copy its model or take one from the object pool. The Random methods draw from the organised id
 * lists, subject to settings read at the time of the call, and return empty text for no item. Skin
 * materials are copied once per colour and source name, then kept so that later shader settings
 * can reach them.
 */
#include "game/core/catalogue/PrefabFactory.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Mathf.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/StringUtil.h"
#include "engine/json/DataFile.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/catalogue/CatalogueCodecs.h"
#include "game/core/catalogue/CatalogueServices.h"
#include "game/core/util/Util.h"
#include "game/combat/avatar/GameCamera.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/match/loot/AmmoPickupUI.h"

namespace game {

using namespace engine;

MF_COMPONENT(PrefabFactory);

Ref<PrefabFactory> PrefabFactory::_instance;

namespace {

// A static list, because the lookups below return references and need something that outlives the
// call.
const std::vector<std::string>& NoIds() {
  static const std::vector<std::string> empty;
  return empty;
}

bool Contains(const std::vector<std::string>& list, std::string_view id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// A uniform pick; empty text for an empty list.
std::string UniformId(const std::vector<std::string>& ids) {
  // Without this an empty list would still be indexed. The pick below relies on the integer Range
  // leaving out its upper bound.
  if (ids.empty()) return {};
  return ids[std::size_t(Random::Range(0, int(ids.size())))];
}

// A blacklisted pick is not drawn again: with one of four ids blacklisted, a uniform draw comes
// back empty one time in four.
std::string UnlessBlackListed(std::string id) { return PrefabFactory::IsBlackListed(id) ? std::string() : id; }

}  // namespace

const std::vector<std::string>& PrefabFactory::OrganizedEntries::GunIds(GunType type) const {
  switch (type) {
    case GunType::PISTOL: return pistolIds;
    case GunType::SMG: return smgIds;
    case GunType::RIFLE: return rifleIds;
    case GunType::SHOTGUN: return shotgunIds;
  }
  return NoIds();
}

const std::vector<std::string>& PrefabFactory::OrganizedEntries::AttachmentIdsForGun(GunType type) const {
  switch (type) {
    case GunType::PISTOL: return attachmentIds_PISTOL;
    case GunType::SMG: return attachmentIds_SMG;
    case GunType::RIFLE: return attachmentIds_RIFLE;
    case GunType::SHOTGUN: return attachmentIds_SHOTGUN;
  }
  return NoIds();
}

const std::vector<std::string>& PrefabFactory::OrganizedEntries::AttachmentIdsForSlot(GunAttachmentType slot) const {
  switch (slot) {
    case GunAttachmentType::OPTIC: return attachmentIds_OPTIC;
    case GunAttachmentType::MUZZLE: return attachmentIds_MUZZLE;
    case GunAttachmentType::MAGAZINE: return attachmentIds_MAGAZINE;
    case GunAttachmentType::STOCK: return attachmentIds_STOCK;
    case GunAttachmentType::GRIP: return attachmentIds_GRIP;
  }
  return NoIds();
}

// The first row of the descriptor's type decides, and later rows of that type have no effect. Only
// leg and body armour are graded by their stats; other types, or armour without a row, keep the
// rarity they came with.
Rarity PrefabFactory::ClothingRarityTable::GetRarity(const Clothing::ClothingComboDescriptor& forDescriptor) const {
  for (const Entry& e : entries) {
    if (e.type != forDescriptor.type) continue;
    if (e.type != Clothing::Type::LEG_ARMOR && e.type != Clothing::Type::BODY_ARMOR) continue;
    // Each stat becomes its position within the row's range: 25 between 10 and 30 gives 0.75. That
    // lets armour and speed share the same cutoffs.
    const float a = Mathf::InverseLerp(e.minArmorStat, e.maxArmorStat, forDescriptor.armorStat);
    const float s = Mathf::InverseLerp(e.minSpeedStat, e.maxSpeedStat, forDescriptor.speedStat);
    // One outstanding stat is not enough for RARE: the other must still pass the uncommon cutoff.
    // A value equal to a cutoff does not pass it.
    if ((a > rareCutoff && s > uncommonCutoff) || (a > uncommonCutoff && s > rareCutoff)) return Rarity::RARE;
    if (a > uncommonCutoff && s > uncommonCutoff) return Rarity::UNCOMMON;
    return Rarity::COMMON;
  }
  return forDescriptor.rarity;
}

// These names are also the members LoadCatalogue accepts, so renaming one here makes it reject
// files that use the old name.
void PrefabFactory::Describe(TypeBuilder& t) {
  t.Field("pickupUI", &PrefabFactory::pickupUI)
      .Field("maleBody", &PrefabFactory::maleBody)
      .Field("femaleBody", &PrefabFactory::femaleBody)
      .Field("tolvane", &PrefabFactory::tolvane)
      .Field("tolvaneRandom", &PrefabFactory::tolvaneRandom)
      .Field("headEntries", &PrefabFactory::headEntries)
      .Field("clothingEntries", &PrefabFactory::clothingEntries)
      .Field("weaponEntries", &PrefabFactory::weaponEntries)
      .Field("attachmentEntries", &PrefabFactory::attachmentEntries)
      .Field("ragdollPrefab", &PrefabFactory::ragdollPrefab)
      .Field("organizedEntries", &PrefabFactory::organizedEntries)
      .Field("clothingRarityTable", &PrefabFactory::clothingRarityTable)
      .Field("catalogue", &PrefabFactory::catalogue);
}

void PrefabFactory::Awake() {
  _instance = this;
  Object::DontDestroyOnLoad(&gameObject());
  if (!catalogue.empty()) LoadCatalogue(catalogue);
}

void PrefabFactory::OnDestroy() {
  // Another factory may have woken since and taken the place, so only its own registration is
  // cleared.
  if (_instance.get() == this) _instance.Reset();
}

// Reading goes on after a bad member so that one run reports all the problems it meets. A false
// result therefore does not mean nothing changed: members read successfully stay applied. The
// caller's `errors` list is replaced, not added to.
bool PrefabFactory::LoadCatalogue(std::string_view file, std::vector<std::string>* errors) {
  std::vector<std::string> problems;
  std::string error;
  const std::optional<Json> doc = json::ReadDataFile(Paths::AssetDir() / std::string(file), error);
  if (!doc) {
    problems.push_back(error);
  } else if (!doc->IsObject()) {
    problems.push_back(std::string(file) + ": expected an object of catalogue fields");
  } else {
    LoadContext ctx;
    ctx.where = std::string(file);
    for (const auto& [name, value] : doc->Fields()) {
      // "catalogue" names the file to load, so a file may carry it without changing the factory's
      // own setting.
      if (name == "comment" || name == "catalogue") continue;
      const FieldInfo* field = type().FindField(name);
      std::string err;
      if (!field) ctx.Error("unknown catalogue member \"" + name + "\"");
      else if (!field->read(*this, value, ctx, err)) ctx.Error(name + ": " + err);
    }
    ctx.RunFixups();
    // Copied after the fixups so that errors added by them are included.
    problems = ctx.errors;
  }
  for (auto& p : problems) Debug::LogError(p);
  if (errors) *errors = problems;
  return problems.empty();
}

const PrefabFactory::PrefabEntry* PrefabFactory::FindEntry(const std::vector<PrefabEntry>& entries,
                                                           std::string_view id) {
  for (const PrefabEntry& e : entries)
    if (e.id == id) return &e;
  return entries.empty() ? nullptr : &entries.front();
}

namespace {
GameObject* PlainCopy(const TemplateRef& model) { return model ? Instantiate(model) : nullptr; }
}  // namespace

GameObject* PrefabFactory::CreateBodyPrefab(bool /*male*/) { return PlainCopy(tolvane); }

GameObject* PrefabFactory::CreateHeadPrefab(std::string_view id) {
  const PrefabEntry* e = FindEntry(headEntries, id);
  return e ? PlainCopy(e->gameObject) : nullptr;
}

GameObject* PrefabFactory::CreateRagdoll() { return PlainCopy(ragdollPrefab); }

AmmoPickupUI* PrefabFactory::CreatePickupUI(PickupIndicatorType ofType, int amount, const Vector3& position) {
  if (!pickupUI) return nullptr;
  Vector3 facing = Vector3::forward;
  if (Camera* cam = GameCamera::Instance()) {
    const Vector3 f = cam->transform().forward();
    // Dropping the height keeps the camera's pitch out of the angle, so the indicator is turned
    // about the vertical axis alone.
    facing = Vector3(f.x, 0, f.z);
  }
  const float a = Util::AngleSigned(facing, Vector3::forward, Vector3::up);
  // With the camera facing forward, or with no camera, the angle is 0 and the indicator stands at
  // 135 degrees.
  GameObject* g = ObjectPoolManager::CreatePooled(pickupUI, position, Quaternion::Euler(0, 135 - a, 0));
  AmmoPickupUI* ui = g ? g->GetComponent<AmmoPickupUI>() : nullptr;
  if (ui) ui->Indicate(ofType, amount);
  return ui;
}

GameObject* PrefabFactory::CreatePooledModel(const PrefabEntry* entry) {
  if (!entry || !entry->gameObject) return nullptr;
  // The instance starts ten units below the origin, unturned, and stays there until something
  // moves it.
  return CatalogueServices::CreatePooled(entry->gameObject, Vector3(0, -10, 0), Quaternion::identity);
}

GameObject* PrefabFactory::CreateClothingPrefab(std::string_view id) {
  const bool known = std::any_of(clothingEntries.begin(), clothingEntries.end(), [&](auto& e) { return e.id == id; });
  // The miss is only logged: FindEntry below still falls back to the first clothing row.
  if (!known) Debug::Log(Str("FOUND NO ID ", id));
  return CreatePooledModel(FindEntry(clothingEntries, id));
}

GameObject* PrefabFactory::CreateGunPrefab(std::string_view id) {
  return CreatePooledModel(FindEntry(weaponEntries, id));
}

GameObject* PrefabFactory::CreateAttachmentPrefab(std::string_view id) {
  return CreatePooledModel(FindEntry(attachmentEntries, id));
}

bool PrefabFactory::IsBlackListed(std::string_view id) {
  // The settings are fetched on each call, so a changed blacklist counts from the next draw. The
  // temporary pointer lives to the end of the statement, which keeps the list valid during the
  // search.
  return Contains(CatalogueServices::CurrentSettings()->itemBlacklist, id);
}

std::string PrefabFactory::RandomGunOfWeights(const std::vector<float>& weights) {
  // Weights must come in this order, with shotgun before rifle, which is not the order of the
  // GunType values.
  static const std::vector<GunType> kChoices = {GunType::PISTOL, GunType::SMG, GunType::SHOTGUN, GunType::RIFLE};
  const GunType type = Util::WeightedChoice(weights, kChoices);
  return UnlessBlackListed(UniformId(organizedEntries.GunIds(type)));
}

std::string PrefabFactory::RandomGunPrefabId() {
  const auto t = CatalogueServices::CurrentSettings();
  return RandomGunOfWeights({t->pistolDropRate, t->smgDropRate, t->shotgunDropRate, t->rifleDropRate});
}

// The weights need not add up to 1. They total 9.1 here, so the pistol's part is 0.8 of 9.1, about
// 9 percent.
std::string PrefabFactory::RandomBonusGunId() { return RandomGunOfWeights({0.8f, 3.0f, 2.8f, 2.5f}); }

std::string PrefabFactory::RandomSmgPrefabId() { return UniformId(organizedEntries.smgIds); }

std::string PrefabFactory::RandomHeadPrefabId() {
  if (headEntries.empty()) return {};
  const PrefabEntry& e = headEntries[std::size_t(Random::Range(0, int(headEntries.size())))];
  return UnlessBlackListed(e.id);
}

// `rarity` is a ceiling, not an exact request: UNCOMMON draws from the common and uncommon ids
// together. Each id in the pool has the same chance, so with 6 common, 2 uncommon and 1 rare,
// asking for RARE gives the rare one in 1 of 9 draws.
std::string PrefabFactory::RandomArmorPrefabId(Rarity rarity, Clothing::Type type, bool baseItemsOnly) {
  const auto& lists = baseItemsOnly ? organizedEntries.baseArmorList : organizedEntries.armorList;
  const auto t = static_cast<std::size_t>(type);
  if (t >= lists.size()) return {};
  std::vector<std::string> pool;
  const auto& rarities = lists[t].rarityList;
  const int last = static_cast<int>(rarity);
  // The second bound keeps COUNT, or a shorter list, from running past the end.
  for (int r = 0; r <= last && r < int(rarities.size()); ++r)
    pool.insert(pool.end(), rarities[std::size_t(r)].ids.begin(), rarities[std::size_t(r)].ids.end());
  return UnlessBlackListed(UniformId(pool));
}

// An id must be listed both for the gun and for the slot. A whitelist that isn't empty takes over
// completely, and the `blacklist` argument is then ignored; the settings' blacklist still applies
// to the final pick.
std::string PrefabFactory::RandomAttachmentId(GunType gunType, GunAttachmentType attachmentType,
                                              const std::vector<std::string>& whitelist,
                                              const std::vector<std::string>& blacklist) {
  const auto& forGun = organizedEntries.AttachmentIdsForGun(gunType);
  const auto& forSlot = organizedEntries.AttachmentIdsForSlot(attachmentType);
  std::vector<std::string> candidates;
  for (const std::string& id : forGun) {
    if (!Contains(forSlot, id)) continue;
    if (!whitelist.empty()) {
      if (!Contains(whitelist, id)) continue;
    } else if (!blacklist.empty() && Contains(blacklist, id)) {
      continue;
    }
    candidates.push_back(id);
  }
  return UnlessBlackListed(UniformId(candidates));
}

std::string PrefabFactory::RandomStarterClothingId(const std::vector<std::string>& commonIds,
                                                   const std::vector<std::string>& uncommonIds,
                                                   const std::vector<std::string>& rareIds, float absentProb) {
  // Decided before the candidates are gathered: 0.2 leaves the slot empty about one time in five.
  if (Random::value() < absentProb) return {};
  std::vector<std::string> candidates;
  std::vector<float> weights;
  auto add = [&](const std::vector<std::string>& ids, float weight) {
    for (const std::string& id : ids) {
      // Removed before the draw, so unlike in the other pickers a blacklisted id passes its chance
      // on to the rest.
      if (IsBlackListed(id)) continue;
      candidates.push_back(id);
      weights.push_back(weight);
    }
  };
  // Weights count per id, not per rarity: ten common ids and one rare give the rare 8 of 1008.
  add(commonIds, 100);
  add(uncommonIds, 25);
  add(rareIds, 8);
  if (candidates.empty()) return {};
  return Util::WeightedChoice(weights, candidates);
}

std::string PrefabFactory::RandomStarterOfType(Clothing::Type type, float absentProb) {
  const auto t = static_cast<std::size_t>(type);
  const auto& lists = organizedEntries.starterClothingList;
  // The direct indexing below needs all three rarities. Without them the empty lists lead to empty
  // text.
  if (t >= lists.size() || lists[t].rarityList.size() < 3) return RandomStarterClothingId({}, {}, {}, absentProb);
  const auto& r = lists[t].rarityList;
  return RandomStarterClothingId(r[0].ids, r[1].ids, r[2].ids, absentProb);
}

std::string PrefabFactory::RandomStarterShirtId() { return RandomStarterOfType(Clothing::Type::SHIRT, 0.2f); }
std::string PrefabFactory::RandomStarterPantsId() { return RandomStarterOfType(Clothing::Type::PANTS, 0.2f); }
std::string PrefabFactory::RandomStarterShoeId() { return RandomStarterOfType(Clothing::Type::SHOES, 0.2f); }
std::string PrefabFactory::RandomStarterHatId() { return RandomStarterOfType(Clothing::Type::HAT, 0.9f); }

// Ids without a clothing row are skipped here, not replaced by the first row as FindEntry would
// do. The rows are copies, in the lists' rarity order.
std::vector<PrefabFactory::PrefabEntry> PrefabFactory::StarterClothingEntries(Clothing::Type type) const {
  std::vector<PrefabEntry> out;
  const auto t = static_cast<std::size_t>(type);
  if (t >= organizedEntries.starterClothingList.size()) return out;
  for (const auto& list : organizedEntries.starterClothingList[t].rarityList) {
    for (const std::string& id : list.ids) {
      if (IsBlackListed(id)) continue;
      auto row = std::find_if(clothingEntries.begin(), clothingEntries.end(), [&](auto& e) { return e.id == id; });
      if (row != clothingEntries.end()) out.push_back(*row);
    }
  }
  return out;
}

std::shared_ptr<Material> PrefabFactory::SkinMaterial(const Color& forColor,
                                                      const std::shared_ptr<Material>& andMaterial) {
  if (!andMaterial) return nullptr;
  // Source materials with the same name and colour share one copy, so names must tell different
  // materials apart.
  const std::string key = Str(forColor, ":", andMaterial->name);
  if (auto it = skinMaterials.find(key); it != skinMaterials.end()) return it->second;
  // Copying leaves the source material's own colour alone for its other users.
  auto copy = std::make_shared<Material>(*andMaterial);
  copy->SetColor(forColor);
  copy->name = Str("SkinMaterial ", andMaterial->name);
  skinMaterials.emplace(key, copy);
  return copy;
}

// Reaches only materials already made. A copy made later starts with its source's values until the
// next call, which holds for the AR view setters below too.
void PrefabFactory::SetSkinMaterialProperties(const Vector3& center, float radius) {
  for (auto& [key, m] : skinMaterials) {
    m->SetVector("_Center", Vector4(center.x, center.y, center.z, 0));
    m->SetFloat("_Radius", radius);
  }
}

void PrefabFactory::SetSkinMaterialArViewCulling(bool enable) {
  for (auto& [key, m] : skinMaterials) m->SetInt("_ArViewCulling", enable ? 1 : 0);
}

void PrefabFactory::SetSkinMaterialArViewCenter(const Vector3& center) {
  for (auto& [key, m] : skinMaterials) m->SetVector("_ArViewCenter", Vector4(center.x, center.y, center.z, 0));
}

void PrefabFactory::SetSkinMaterialArViewSize(float size) {
  for (auto& [key, m] : skinMaterials) m->SetFloat("_ArViewSize", size);
}

void PrefabFactory::PrintSkinMaterials() const {
  for (auto& [key, m] : skinMaterials) Debug::Log(Str("\tSkinMaterial ", key, "/", m->name));
}

}  // namespace game
