// PrefabFactory: the model catalogue. Rows of a text id and a model template for heads, clothing,
// guns and attachments; models made by id (clothing, guns and attachments through the object
// pool); the organised id lists and the weighted random-id rules of the loot, the bots and the
// bonus gun; and the cache of tinted skin materials that follow the play zone.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TemplateRef.h"
#include "game/core/catalogue/ItemTypes.h"
#include "game/progression/wardrobe/Clothing.h"

namespace engine {
class GameObject;
class Material;
class TypeBuilder;
}  // namespace engine

namespace game {

class AmmoPickupUI;
enum class PickupIndicatorType : std::int32_t;

class PrefabFactory : public engine::Behaviour {
 public:
  struct PrefabEntry {
    std::string id;
    engine::TemplateRef gameObject;
  };

  struct OrganizedEntries {
    struct RarityList {
      std::vector<std::string> ids;
      std::vector<std::string> _ids;
    };
    // One RarityList per Rarity below COUNT.
    struct ClothingList {
      std::vector<RarityList> rarityList = std::vector<RarityList>(std::size_t(Rarity::COUNT));
    };
    static constexpr std::size_t kClothingTypes = std::size_t(Clothing::Type::COUNT);

    std::vector<std::string> starterClothingIds;
    // Indexed by Clothing::Type.
    std::vector<ClothingList> starterClothingList = std::vector<ClothingList>(kClothingTypes);
    std::vector<ClothingList> armorList = std::vector<ClothingList>(kClothingTypes);
    std::vector<ClothingList> baseArmorList = std::vector<ClothingList>(kClothingTypes);
    std::vector<std::string> attachmentIds_PISTOL, attachmentIds_SMG, attachmentIds_SHOTGUN, attachmentIds_RIFLE;
    std::vector<std::string> attachmentIds_OPTIC, attachmentIds_MUZZLE, attachmentIds_MAGAZINE, attachmentIds_STOCK,
        attachmentIds_GRIP;
    std::vector<std::string> pistolIds, smgIds, shotgunIds, rifleIds;
    std::vector<std::string> lootBoxBlacklist;

    // The gun ids of a type, the attachments fitting a gun type, the attachments of a slot;
    // an empty list for a value outside the enumeration.
    const std::vector<std::string>& GunIds(GunType type) const;
    const std::vector<std::string>& AttachmentIdsForGun(GunType type) const;
    const std::vector<std::string>& AttachmentIdsForSlot(GunAttachmentType slot) const;
  };

  struct HeadOrClothingChoice {
    bool isHead = false;
    std::string id;
    float weight = 0;
  };

  struct ClothingRarityTable {
    static constexpr float rareCutoff = 0.7f;
    static constexpr float uncommonCutoff = 0.4f;
    struct Entry {
      Clothing::Type type = Clothing::Type::SHIRT;
      float minArmorStat = 0, maxArmorStat = 0, minSpeedStat = 0, maxSpeedStat = 0, minVisibilityStat = 0,
            maxVisibilityStat = 0, minCapacityStat = 0, maxCapacityStat = 0, minHealthStat = 0, maxHealthStat = 0,
            minGrenadeStat = 0, maxGrenadeStat = 0;
    };
    std::vector<Entry> entries;

    // A graded rarity for a leg or body armour combo; the combo's own rarity otherwise.
    Rarity GetRarity(const Clothing::ClothingComboDescriptor& forDescriptor) const;
  };

  // The catalogue, or null before it exists.
  static PrefabFactory* Instance() { return _instance.get(); }

  engine::TemplateRef pickupUI;
  engine::TemplateRef maleBody, femaleBody;
  engine::TemplateRef tolvane;
  engine::TemplateRef tolvaneRandom;
  std::vector<PrefabEntry> headEntries;
  std::vector<PrefabEntry> clothingEntries;
  std::vector<PrefabEntry> weaponEntries;
  std::vector<PrefabEntry> attachmentEntries;
  engine::TemplateRef ragdollPrefab;
  OrganizedEntries organizedEntries;
  std::map<std::string, std::shared_ptr<engine::Material>> skinMaterials;
  bool lastRandomPrizeWasDuplicate = false;
  ClothingRarityTable clothingRarityTable;
  // A catalogue file under the data folder whose members fill the fields above at creation
  // (the first scene names "catalogue.json"); empty: the fields as authored.
  std::string catalogue;

  // Every body is the special body, whatever the sex asked for. Plain copies, not pooled.
  engine::GameObject* CreateBodyPrefab(bool male);
  engine::GameObject* CreateHeadPrefab(std::string_view id);
  engine::GameObject* CreateRagdoll();
  // A pooled floating pickup text at `position`, turned to face the game camera; null without
  // its template.
  AmmoPickupUI* CreatePickupUI(PickupIndicatorType ofType, int amount, const engine::Vector3& position);
  // Pooled models at (0, -10, 0); callers place them and return them to the pool.
  engine::GameObject* CreateClothingPrefab(std::string_view id);
  engine::GameObject* CreateGunPrefab(std::string_view id);
  engine::GameObject* CreateAttachmentPrefab(std::string_view id);

  // Random ids; the empty text when nothing qualifies or the pick is blacklisted.
  std::string RandomGunPrefabId();
  std::string RandomSmgPrefabId();
  std::string RandomBonusGunId();
  std::string RandomHeadPrefabId();
  std::string RandomArmorPrefabId(Rarity rarity, Clothing::Type type, bool baseItemsOnly);
  std::string RandomAttachmentId(GunType gunType, GunAttachmentType attachmentType,
                                 const std::vector<std::string>& whitelist = {},
                                 const std::vector<std::string>& blacklist = {});
  std::string RandomStarterShirtId();
  std::string RandomStarterPantsId();
  std::string RandomStarterShoeId();
  std::string RandomStarterHatId();
  std::string RandomStarterClothingId(const std::vector<std::string>& commonIds,
                                      const std::vector<std::string>& uncommonIds,
                                      const std::vector<std::string>& rareIds, float absentProb);

  std::vector<PrefabEntry> StarterClothingEntries(Clothing::Type type) const;

  // The crates' prize pool (defined with the crates, game/progression/rewards/PrizePool.cpp).
  // A pooled item of the target rarity, or null when no locked item is left to give.
  Clothing* CreateRandomPrizeClothing(Rarity targetRarity, bool shirtsOnly, bool noDuplicates);
  bool ClothingCanAppearInLootBox(std::string_view id) const;
  bool AnyBluesLocked() const;
  bool AnyPurplesLocked() const;
  // The target, or the nearest rarity in its search order that still holds a locked item.
  Rarity CorrectedRarity(Rarity targetRarity) const;
  const std::vector<std::string>& ClothingIds() const { return organizedEntries.starterClothingIds; }
  static bool IsBlackListed(std::string_view id);

  // The row of that id, else the first row; null for an empty list.
  static const PrefabEntry* FindEntry(const std::vector<PrefabEntry>& entries, std::string_view id);

  std::shared_ptr<engine::Material> SkinMaterial(const engine::Color& forColor,
                                                 const std::shared_ptr<engine::Material>& andMaterial);
  void SetSkinMaterialProperties(const engine::Vector3& center, float radius);
  void SetSkinMaterialArViewCulling(bool enable);
  void SetSkinMaterialArViewCenter(const engine::Vector3& center);
  void SetSkinMaterialArViewSize(float size);
  void PrintSkinMaterials() const;

  // Fills the catalogue's fields from a catalogue file's members; false (with the problems in
  // `errors`) when the file is missing or a member does not read.
  bool LoadCatalogue(std::string_view file, std::vector<std::string>* errors = nullptr);

  static void Describe(engine::TypeBuilder& t);
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::GameObject* CreatePooledModel(const PrefabEntry* entry);
  const std::vector<OrganizedEntries::ClothingList>& StarterLists() const {
    return organizedEntries.starterClothingList;
  }
  std::string RandomGunOfWeights(const std::vector<float>& weights);
  std::string RandomStarterOfType(Clothing::Type type, float absentProb);

  static engine::Ref<PrefabFactory> _instance;
};

}  // namespace game
