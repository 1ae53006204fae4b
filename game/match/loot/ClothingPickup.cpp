// The armour pickup: its record, its set-up on every client and its grant.
#include "game/match/loot/ClothingPickup.h"

#include "engine/json/Json.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/net/Rpc.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/core/util/Util.h"
#include "game/match/world/Arena.h"

namespace game {

using namespace engine;

MF_COMPONENT(ClothingPickup);

void ClothingPickup::Describe(TypeBuilder& t) {
  WorldPickup::Describe(t);
  net::Rpc(t, "SetUp", &ClothingPickup::SetUp);
  net::Rpc(t, "PickUp", &ClothingPickup::PickUp);
}

ClothingPickup* ClothingPickup::CreateRandom(Rarity ofRarity) {
  if (!net::Client().isMasterClient()) return nullptr;
  Rarity drawn = Util::WeightedChoice<Rarity>({2, 1.5f, 1}, {Rarity::COMMON, Rarity::UNCOMMON, Rarity::RARE});
  if (ofRarity == Rarity::COUNT) ofRarity = drawn;
  Clothing::Type type = Clothing::RandomArmorType(true);
  PrefabFactory* f = PrefabFactory::Instance();
  GameObject* model = f ? f->CreateClothingPrefab(f->RandomArmorPrefabId(ofRarity, type, true)) : nullptr;
  Clothing* item = model ? model->GetComponent<Clothing>() : nullptr;
  if (!item) {
    if (model) ObjectPoolManager::DestroyPooled(model);
    return nullptr;
  }
  item->Generate(ofRarity);
  auto* p = dynamic_cast<ClothingPickup*>(InstantiateRoomPickup(templatePath));
  if (p) {
    if (NetworkView* v = p->networkView()) v->Rpc("SetUp", RpcTarget::All, json::Write(item->comboDescriptor));
    p->isHidden = false;
  }
  item->Recycle();
  return p;
}

void ClothingPickup::SetUp(std::string descriptorJson) {
  if (auto record = json::Read<Clothing::ClothingComboDescriptor>(descriptorJson)) {
    descriptor = *record;
    descriptor->worldCounterpartId = ViewId();
  }
  if (isHidden) Hide();
  if (Arena* a = Arena::Current()) a->RegisterClothingPickup(this);
  isSetUp = true;
}

void ClothingPickup::PickUp(std::int32_t pickerId) {
  Grant(pickerId, false, [this](NetworkedPlayer& picker) {
    std::string text = descriptor ? json::Write(*descriptor) : std::string();
    if (text.empty() || !picker.networkView()) return false;
    picker.networkView()->Rpc("EquipClothingWithDescriptor", RpcTarget::All, text);
    return true;
  });
}

void ClothingPickup::OnNetPlayerConnected(const NetPlayer& newPlayer) {
  NetworkView* v = networkView();
  if (v && Simulates() && isSetUp) v->Rpc("SetUp", newPlayer, descriptor ? json::Write(*descriptor) : std::string());
}

}  // namespace game
