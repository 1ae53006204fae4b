// The armour pickup: its creation, its world model built and centred on every client, its grant,
// its offers and its recovery.
#include "game/match/loot/ClothingPickup.h"

#include "engine/json/Json.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/net/Rpc.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/catalogue/CatalogueCodecs.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/core/util/Util.h"
#include "game/match/loot/PickupModel.h"
#include "game/match/world/Arena.h"

namespace game {

using namespace engine;

// Rolls an armour piece on the master client and spreads it to the room as a JSON record, from
// which every client builds its own model. Creation and recovery both roll a temporary pooled
// item, send its record through the SetUp RPC and recycle it. SetUp stores the record, swaps the
// model, registers with the arena and sets isSetUp. That flag decides whether a newcomer is sent
// the existing record or a fresh roll goes to everyone.
MF_COMPONENT(ClothingPickup);

void ClothingPickup::Describe(TypeBuilder& t) {
  WorldPickup::Describe(t);
  t.Field("clothingParent", &ClothingPickup::clothingParent);
  // Remote calls find these methods by the given strings, so a name changed here must change in
  // the Rpc calls as well.
  net::Rpc(t, "SetUp", &ClothingPickup::SetUp);
  net::Rpc(t, "PickUp", &ClothingPickup::PickUp);
}

namespace {

// A pooled armour model with its rolled combo, or null. The rarity is drawn before the type.
Clothing* Rolled(Rarity ofRarity) {
  // Drawing even when the caller fixed the rarity keeps the number and order of random draws the
  // same in both cases.
  const Rarity drawn = ClothingPickup::RandomRarity();
  if (ofRarity == Rarity::COUNT) ofRarity = drawn;
  const Clothing::Type type = Clothing::RandomArmorType(true);
  PrefabFactory* f = PrefabFactory::Instance();
  GameObject* model = f ? f->CreateClothingPrefab(f->RandomArmorPrefabId(ofRarity, type, true)) : nullptr;
  Clothing* item = model ? model->GetComponent<Clothing>() : nullptr;
  if (!item) {
    // A model without a Clothing component still came from the pool and has to go back there.
    if (model) ObjectPoolManager::DestroyPooled(model);
    return nullptr;
  }
  item->Generate(ofRarity);
  return item;
}

}  // namespace

Rarity ClothingPickup::RandomRarity() {
  // The weights sum to 4.5, so common comes up in about 44% of draws, uncommon in 33% and rare in
  // 22%.
  return Util::WeightedChoice<Rarity>({2, 1.5f, 1}, {Rarity::COMMON, Rarity::UNCOMMON, Rarity::RARE});
}

ClothingPickup* ClothingPickup::CreateRandom(Rarity ofRarity) {
  if (!net::Client().isMasterClient()) return nullptr;
  // The roll precedes the room object, so a failed roll leaves no empty pickup in the room.
  Clothing* item = Rolled(ofRarity);
  if (!item) return nullptr;
  auto* p = dynamic_cast<ClothingPickup*>(InstantiateRoomPickup(templatePath));
  if (p) {
    if (NetworkView* v = p->networkView()) v->Rpc("SetUp", RpcTarget::All, json::Write(item->comboDescriptor));
    p->isHidden = false;
  }
  // Only the record travels, so the rolled model is recycled whether or not the pickup was made.
  item->Recycle();
  return p;
}

void ClothingPickup::SetUp(std::string descriptorJson) {
  if (auto record = Clothing::ReadCombo(descriptorJson)) {
    descriptor = *record;
    descriptor->worldCounterpartId = ViewId();
    if (Transform* parent = clothingParent.get()) {
      // A previous model goes back (to its pool, if any) and out at once, so that the new one is
      // centred by its own bounds alone.
      std::vector<Transform*> previous(parent->children().begin(), parent->children().end());
      // The loop walks a copy because SetParent(nullptr) changes the parent's own child list.
      for (Transform* child : previous) {
        child->SetParent(nullptr);
        ObjectPoolManager::DestroyPooled(&child->gameObject());
      }
      PickupModel::Mount(transform(), *parent, Clothing::CreateWorldModelFromDescriptor(descriptor));
    }
    gameObject().name = ClothingTypeName(descriptor->type);
  }
  // Comes after the mount, so a hidden pickup hides with its new model already in place.
  if (isHidden) Hide();
  if (Arena* a = Arena::Current()) a->RegisterClothingPickup(this);
  // Set even when no record could be read; from then on RecoverSetup leaves this pickup alone.
  isSetUp = true;
}

void ClothingPickup::PickUp(std::int32_t pickerId) {
  Grant(pickerId, false, [this](NetworkedPlayer& picker) {
    std::string text = descriptor ? json::Write(*descriptor) : std::string();
    // Returning false reports to Grant that nothing was handed over, here for want of a record or
    // of a view to send through.
    if (text.empty() || !picker.networkView()) return false;
    picker.networkView()->Rpc("EquipClothingWithDescriptor", RpcTarget::All, text);
    return true;
  });
}

void ClothingPickup::RegisterWithPlayer(NetworkedPlayer* player) {
  // Comparison offers concern the local player alone; other avatars and null are ignored.
  if (player && player == NetworkedPlayer::myPlayer.get()) player->RegisterClothingForComparison(this);
}

void ClothingPickup::DeregisterWithPlayer(NetworkedPlayer* player) {
  if (player && player == NetworkedPlayer::myPlayer.get()) player->DeregisterClothingForComparison(this);
}

void ClothingPickup::SendRecoveredContent() {
  Clothing* item = Rolled(Rarity::COUNT);
  if (!item) return;
  if (NetworkView* v = networkView()) v->Rpc("SetUp", RpcTarget::All, json::Write(item->comboDescriptor));
  item->Recycle();
}

void ClothingPickup::RecoverSetup() {
  if (Simulates() && !isSetUp) SendRecoveredContent();
}

void ClothingPickup::OnNetPlayerConnected(const NetPlayer& newPlayer) {
  NetworkView* v = networkView();
  if (!v || !Simulates()) return;
  if (isSetUp) {
    // Only the newcomer needs the record, as the others already hold it.
    v->Rpc("SetUp", newPlayer, descriptor ? json::Write(*descriptor) : std::string());
    return;
  }
  const auto settings = ServerSideSettings::CurrentSettings();
  if (settings && settings->lootSetupRecovery_onJoin) SendRecoveredContent();
}

}  // namespace game
