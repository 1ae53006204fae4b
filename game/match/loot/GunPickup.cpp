// The gun pickup: its record, its set-up on every client and its grant.
#include "game/match/loot/GunPickup.h"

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

MF_COMPONENT(GunPickup);

void GunPickup::Describe(TypeBuilder& t) {
  WorldPickup::Describe(t);
  net::Rpc(t, "SetUp", &GunPickup::SetUp);
  net::Rpc(t, "PickUp", &GunPickup::PickUp);
}

namespace {

GunPickup* Make(const Gun::GunDescriptor& record, bool defaultGun) {
  auto* p = dynamic_cast<GunPickup*>(WorldPickup::InstantiateRoomPickup(GunPickup::templatePath));
  if (!p) return nullptr;
  if (NetworkView* v = p->networkView()) v->Rpc("SetUp", RpcTarget::All, json::Write(record), defaultGun);
  p->isHidden = defaultGun;
  return p;
}

}  // namespace

GunPickup* GunPickup::CreateRandom(Rarity ofRarity) {
  if (!net::Client().isMasterClient()) return nullptr;
  PrefabFactory* f = PrefabFactory::Instance();
  GameObject* model = f ? f->CreateGunPrefab(f->RandomGunPrefabId()) : nullptr;
  Gun* gun = model ? model->GetComponent<Gun>() : nullptr;
  if (!gun) {
    if (model) ObjectPoolManager::DestroyPooled(model);
    return nullptr;
  }
  if (ofRarity == Rarity::COUNT)
    ofRarity = Util::WeightedChoice<Rarity>({4, 2, 1}, {Rarity::COMMON, Rarity::UNCOMMON, Rarity::RARE});
  gun->Generate(ofRarity);
  GunPickup* p = gun->descriptor ? Make(*gun->descriptor, false) : nullptr;
  gun->Recycle();
  return p;
}

GunPickup* GunPickup::CreateFromDescriptor(const Gun::GunDescriptor& descriptor) { return Make(descriptor, false); }

GunPickup* GunPickup::CreateDefault() { return Make(Gun::DefaultDescriptor(), true); }

void GunPickup::SetUp(std::string descriptorJson, bool defaultGun) {
  isDefaultGun = defaultGun;
  if (auto record = json::Read<Gun::GunDescriptor>(descriptorJson)) {
    gunDescriptor = *record;
    gunDescriptor->worldCounterpartId = ViewId();
  }
  if (isHidden) Hide();
  if (Arena* a = Arena::Current()) {
    if (isDefaultGun) a->RegisterDefaultGunPickup(this);
    else a->RegisterGunPickup(this);
  }
  isSetUp = true;
}

void GunPickup::PickUp(std::int32_t pickerId) {
  Grant(pickerId, false, [this](NetworkedPlayer& picker) {
    std::string text = gunDescriptor ? json::Write(*gunDescriptor) : std::string();
    if (text.empty() || !picker.networkView()) return false;
    picker.networkView()->Rpc("EquipGunWithDescriptor", RpcTarget::All, text, false);
    return true;
  });
}

void GunPickup::OnNetPlayerConnected(const NetPlayer& newPlayer) {
  NetworkView* v = networkView();
  if (v && Simulates() && isSetUp)
    v->Rpc("SetUp", newPlayer, gunDescriptor ? json::Write(*gunDescriptor) : std::string(), isDefaultGun);
}

}  // namespace game
