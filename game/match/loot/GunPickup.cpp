// The gun pickup: its creation, its model built and centred on every client, its grant and
// offers, and the recovery that draws a new gun with ammunition beside it.
#include "game/match/loot/GunPickup.h"


#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/json/Json.h"
#include "engine/nav/NavMesh.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/net/Rpc.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/weapons/LaserPointer.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/core/util/Util.h"
#include "game/match/loot/AmmoPickup.h"
#include "game/match/loot/PickupModel.h"
#include "game/match/world/Arena.h"

namespace game {

using namespace engine;

// Turns a gun record into a pickup on every client and hands that record to whoever takes it. Each
// creation path ends in Make, which instantiates the room object and sends SetUp with the record
// as JSON; each client then builds and mounts its own model. Taking the gun sends the record to
// the picker's view, either through Grant or, after a delay, through WaitThenPickUp. Recovery
// sends a freshly rolled gun through the same SetUp and may drop ammunition beside it.
MF_COMPONENT(GunPickup);

void GunPickup::Describe(TypeBuilder& t) {
  WorldPickup::Describe(t);
  t.Field("gunParent", &GunPickup::gunParent);
  net::Rpc(t, "SetUp", &GunPickup::SetUp);
  net::Rpc(t, "PickUp", &GunPickup::PickUp);
}

namespace {

// Used for the object's display name; a value outside the four gives an empty string.
const char* GunTypeName(Gun::Type type) {
  switch (type) {
    case Gun::Type::PISTOL: return "PISTOL";
    case Gun::Type::SMG: return "SMG";
    case Gun::Type::RIFLE: return "RIFLE";
    case Gun::Type::SHOTGUN: return "SHOTGUN";
  }
  return "";
}

GunPickup* Make(const Gun::GunDescriptor& record, bool defaultGun) {
  auto* p = dynamic_cast<GunPickup*>(WorldPickup::InstantiateRoomPickup(GunPickup::templatePath));
  if (!p) return nullptr;
  if (NetworkView* v = p->networkView()) v->Rpc("SetUp", RpcTarget::All, json::Write(record), defaultGun);
  // A default gun starts hidden, any other one visible.
  p->isHidden = defaultGun;
  return p;
}

// A pooled gun model of that id with a record rolled at `rarity` (COUNT: drawn); null without one.
Gun* Rolled(const std::string& id, Rarity rarity) {
  PrefabFactory* f = PrefabFactory::Instance();
  GameObject* model = f ? f->CreateGunPrefab(id) : nullptr;
  Gun* gun = model ? model->GetComponent<Gun>() : nullptr;
  if (!gun) {
    // Without a Gun component there is nothing to roll, but the pooled object must still be
    // returned.
    if (model) ObjectPoolManager::DestroyPooled(model);
    return nullptr;
  }
  if (rarity == Rarity::COUNT) rarity = GunPickup::RandomRarity();
  gun->Generate(rarity);
  return gun;
}

GunPickup* FromModel(Gun* gun) {
  if (!gun) return nullptr;
  // Make writes the record out as JSON, so the model can be recycled right after, even when no
  // pickup came of it.
  GunPickup* p = gun->descriptor ? Make(*gun->descriptor, false) : nullptr;
  gun->Recycle();
  return p;
}

}  // namespace

Rarity GunPickup::RandomRarity() {
  // Out of a total weight of 7, common takes 4 (about 57%), uncommon 2 (29%) and rare 1 (14%).
  return Util::WeightedChoice<Rarity>({4, 2, 1}, {Rarity::COMMON, Rarity::UNCOMMON, Rarity::RARE});
}

GunPickup* GunPickup::CreateRandom(Rarity ofRarity) {
  if (!net::Client().isMasterClient()) return nullptr;
  PrefabFactory* f = PrefabFactory::Instance();
  return f ? FromModel(Rolled(f->RandomGunPrefabId(), ofRarity)) : nullptr;
}

GunPickup* GunPickup::CreateSMG() {
  if (!net::Client().isMasterClient()) return nullptr;
  PrefabFactory* f = PrefabFactory::Instance();
  return f ? FromModel(Rolled(f->RandomSmgPrefabId(), Rarity::COUNT)) : nullptr;
}

GunPickup* GunPickup::CreateFromDescriptor(const Gun::GunDescriptor& descriptor) { return Make(descriptor, false); }

GunPickup* GunPickup::CreateDefault() { return Make(Gun::DefaultDescriptor(), true); }

void GunPickup::SetUp(std::string descriptorJson, bool defaultGun) {
  isDefaultGun = defaultGun;
  if (auto record = json::Read<Gun::GunDescriptor>(descriptorJson)) {
    gunDescriptor = *record;
    gunDescriptor->worldCounterpartId = ViewId();
    // The model gets its own copy of the record, so it and gunDescriptor don't share one object.
    Gun* model = Gun::CreateFromDescriptor(std::make_shared<Gun::GunDescriptor>(*gunDescriptor));
    if (model) {
      // Clears out models from an earlier SetUp, inactive ones included, before the new one is
      // mounted. The comparison spares the new model should it already sit under this object.
      for (Gun* old : gameObject().GetComponentsInChildren<Gun>(true))
        if (old != model) old->Recycle();
      if (Transform* parent = gunParent.get()) PickupModel::Mount(transform(), *parent, &model->gameObject());
      gameObject().name = Str(GunTypeName(gunDescriptor->type), " (", gunDescriptor->baseId, ")");
    }
  }
  // Lasers on inactive children are hidden as well.
  for (LaserPointer* laser : gameObject().GetComponentsInChildren<LaserPointer>(true)) laser->Hide();
  if (isHidden) Hide();
  if (Arena* a = Arena::Current()) {
    // Default guns go into a registry of their own, which is why the flag travels with each SetUp.
    if (isDefaultGun) a->RegisterDefaultGunPickup(this);
    else a->RegisterGunPickup(this);
  }
  isSetUp = true;
}

// Silently sends nothing when there is no record or no view, so a caller that must know tests this
// first.
void GunPickup::SendEquip(NetworkedPlayer& picker) const {
  std::string text = gunDescriptor ? json::Write(*gunDescriptor) : std::string();
  if (!text.empty() && picker.networkView())
    picker.networkView()->Rpc("EquipGunWithDescriptor", RpcTarget::All, text, false);
}

void GunPickup::PickUp(std::int32_t pickerId) {
  Grant(pickerId, false, [this](NetworkedPlayer& picker) {
    // Repeats the conditions of SendEquip, which returns no result; otherwise Grant could be told
    // of a success when nothing was sent.
    if (!gunDescriptor || json::Write(*gunDescriptor).empty() || !picker.networkView()) return false;
    SendEquip(picker);
    return true;
  });
}

Routine GunPickup::WaitThenPickUp(std::int32_t pickerId) {
  co_await Seconds{0.5f};
  // Checked after the wait, because the master client may have changed or the gun been taken in
  // that half second.
  if (!IsMasterClient() || isHidden) co_return;
  NetworkedPlayer* picker = FindPicker(pickerId);
  if (!picker) co_return;
  SendEquip(*picker);
  // Hidden only once a picker was found; an unknown id leaves the gun as it was.
  isHidden = true;
}

void GunPickup::RegisterWithPlayer(NetworkedPlayer* player) {
  if (player && player == NetworkedPlayer::myPlayer.get()) player->RegisterWeaponForComparison(this);
}

void GunPickup::DeregisterWithPlayer(NetworkedPlayer* player) {
  if (player && player == NetworkedPlayer::myPlayer.get()) player->DeregisterWeaponForComparison(this);
}

void GunPickup::SendRecoveredContent() {
  PrefabFactory* f = PrefabFactory::Instance();
  NetworkView* v = networkView();
  Gun* gun = f ? Rolled(f->RandomGunPrefabId(), Rarity::COUNT) : nullptr;
  if (!gun) return;
  if (v && gun->descriptor) v->Rpc("SetUp", RpcTarget::All, json::Write(*gun->descriptor), false);
  // Reads the type before Recycle gives the model away.
  AddAmmoBeside(gun->type);
  gun->Recycle();
}

void GunPickup::AddAmmoBeside(Gun::Type type) {
  const auto settings = ServerSideSettings::CurrentSettings();
  // No boxes for a hidden gun, for a pistol, or when the settings are absent or turn ammunition
  // recovery off.
  if (isHidden || !settings || !settings->ammoRecovery || type == Gun::Type::PISTOL) return;
  const Vector3 origin = transform().position();
  for (Collider* c : Physics::OverlapSphere(origin, ammoBesideRadius, LayerMask::GetMask({"WorldModels"})))
    if (c->gameObject().GetComponentInParent<AmmoPickup>(true)) return;
  // Weights 1, 4 and 1 give no box in one case of six, one box in four and two in one.
  const int count = Util::WeightedChoice<int>({1, 4, 1}, {0, 1, 2});
  for (int i = 0; i < count; ++i) {
    const Vector3 heading = Quaternion::Euler(0, Random::Range(0.0f, 360.0f), 0) * transform().forward();
    // For a gun at (0, 0, 0) facing (0, 0, 1), a turn of 0 degrees and a distance of 1 give (0, 0,
    // 1); the box is then dropped at (0, 0.25, 1).
    const Vector3 point = origin + heading * Random::Range(0.7f, 1.5f);
    AmmoPickup* box = AmmoPickup::Create(type);
    if (!box) continue;
    NavMeshHit hit;
    // Raycast returns true when the way is blocked, so this branch is the clear path.
    if (!NavMesh::Raycast(origin, point, hit, NavMesh::AllAreas)) {
      box->Drop(point + Vector3::up * 0.25f, Quaternion::Euler(0, Random::Range(0.0f, 360.0f), 0), false);
    } else {
      // A box whose way is blocked would fall out of the world: it waits hidden where it was made.
      box->Drop(box->transform().position(), Quaternion::identity, true);
    }
  }
}

void GunPickup::RecoverSetup() {
  if (!Simulates() || isSetUp) return;
  SendRecoveredContent();
}

void GunPickup::OnNetPlayerConnected(const NetPlayer& newPlayer) {
  NetworkView* v = networkView();
  if (!v || !Simulates()) return;
  if (isSetUp) {
    // A set-up gun keeps its record: the newcomer gets the same gun and default flag, not a new
    // roll.
    v->Rpc("SetUp", newPlayer, gunDescriptor ? json::Write(*gunDescriptor) : std::string(), isDefaultGun);
    return;
  }
  const auto settings = ServerSideSettings::CurrentSettings();
  if (settings && settings->lootSetupRecovery_onJoin) SendRecoveredContent();
}

}  // namespace game
