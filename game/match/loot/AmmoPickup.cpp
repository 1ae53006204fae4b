// The ammunition box: its type and amount, its grant, and its place at a death crate.
#include "game/match/loot/AmmoPickup.h"

#include "engine/core/Random.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/net/Rpc.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/core/util/Util.h"
#include "game/match/loot/CratePickup.h"
#include "game/match/loot/WorldPickupTrigger.h"
#include "game/match/world/Arena.h"

namespace game {

using namespace engine;

// Runs an ammunition box from creation to pickup. Create makes the room object and sends SetUp,
// which fixes the type, amount and visible model wherever it runs. Crate only sets the synced
// place and the state flags, and Update turns those flags into visibility and touch. A box that
// never received its SetUp is given new content by RecoverSetup or when a player joins.
MF_COMPONENT(AmmoPickup);

void AmmoPickup::Describe(TypeBuilder& t) {
  WorldPickup::Describe(t);
  t.Field("smgAmmo", &AmmoPickup::smgAmmo)
      .Field("shotgunAmmo", &AmmoPickup::shotgunAmmo)
      .Field("rifleAmmo", &AmmoPickup::rifleAmmo);
  // These names must stay equal to the strings passed to Rpc, or the calls won't find their
  // methods.
  net::Rpc(t, "SetUp", &AmmoPickup::SetUp);
  net::Rpc(t, "PickUp", &AmmoPickup::PickUp);
}

AmmoPickup* AmmoPickup::Create(GunType forGunType) {
  auto* p = dynamic_cast<AmmoPickup*>(InstantiateRoomPickup(templatePath));
  // The cast also gives null when the created object is not an ammunition box.
  if (!p) return nullptr;
  if (NetworkView* v = p->networkView())
    v->Rpc("SetUp", RpcTarget::All, static_cast<std::int32_t>(forGunType), AmmoAmount(forGunType));
  p->isHidden = false;
  return p;
}

void AmmoPickup::SetUp(std::int32_t type, std::int32_t amount) {
  ammoType = static_cast<GunType>(type);
  ammoAmount = amount;
  // All models are switched off first, so a second SetUp with another type doesn't leave two
  // showing. A type without a box model shows none.
  for (GameObject* model : {smgAmmo.get(), shotgunAmmo.get(), rifleAmmo.get()})
    if (model) model->SetActive(false);
  GameObject* shown = nullptr;
  switch (ammoType) {
    case GunType::SMG: shown = smgAmmo.get(); break;
    case GunType::SHOTGUN: shown = shotgunAmmo.get(); break;
    case GunType::RIFLE: shown = rifleAmmo.get(); break;
    default: break;
  }
  if (shown) shown->SetActive(true);
  if (Arena* a = Arena::Current()) a->RegisterAmmoPickup(this);
  // From here on the recovery leaves this box alone.
  isSetUp = true;
}

void AmmoPickup::Crate(int toCrateId, const Vector3& position) {
  if (!IsMasterClient()) return;
  NetworkView* v = netClient().FindView(toCrateId);
  // An id that doesn't lead to a crate leaves the box as it was.
  if (!v || !v->GetComponent<CratePickup>()) return;
  float dx = Random::Range(-0.25f, 0.25f);
  float dz = Random::Range(-0.25f, 0.25f);
  syncedPosition = position + Vector3::right * dx + Vector3::forward * dz;
  syncedRotation = Quaternion::identity;
  transform().SetPosition(syncedPosition);
  transform().SetRotation(syncedRotation);
  isHidden = false;
  // The next Update sees this id and switches the box to its crated state.
  crateId = toCrateId;
}

void AmmoPickup::Update() {
  isCrated = crateId != NOCRATE;
  if (isCrated) {
    if (Rigidbody* rb = rigidbody.get()) rb->isKinematic = true;
  } else {
    BodyMode();
  }
  // Visibility is changed only when a flag differs from the last step, not on each frame.
  if (isHidden != wasHidden || isCrated != wasCrated) {
    if (isHidden) {
      Hide();
    } else if (isCrated) {
      // The order matters: everything is hidden first and the trigger enabled afterwards, so a
      // crated box is unseen but can still be touched.
      Hide();
      if (WorldPickupTrigger* t = pickupTrigger.get()) t->Enable();
    } else {
      Show();
    }
    // A box that appears or changes its crate state jumps straight to its synced place.
    if (!isHidden) {
      transform().SetPosition(syncedPosition);
      transform().SetRotation(syncedRotation);
    }
    wasHidden = isHidden;
    wasCrated = isCrated;
  }
  // The height first: an ammo pickup at rest is answered without asking for its client.
  if (transform().position().y < fallHeight && IsMasterClient()) isHidden = true;
}

// The grant step sends the type, amount, position and view id to the picker's avatar; it returns
// false, with nothing sent, if the picker has no view.
void AmmoPickup::PickUp(std::int32_t pickerId) {
  Grant(pickerId, true, [this](NetworkedPlayer& picker) {
    if (!picker.networkView()) return false;
    picker.networkView()->Rpc("GiveAmmo", RpcTarget::All, static_cast<std::int32_t>(ammoType), ammoAmount,
                              transform().position(), static_cast<std::int32_t>(ViewId()));
    return true;
  });
}

void AmmoPickup::SendRecoveredContent() {
  NetworkView* v = networkView();
  if (!v) return;
  // The type of a box without SetUp isn't known here, so one is drawn with equal weights, a third
  // each. The amount follows from it, such as 30 for RIFLE, and goes to all clients so that they
  // agree.
  const GunType type = Util::WeightedChoice<GunType>({1, 1, 1}, {GunType::SMG, GunType::SHOTGUN, GunType::RIFLE});
  v->Rpc("SetUp", RpcTarget::All, static_cast<std::int32_t>(type), AmmoAmount(type));
}

void AmmoPickup::RecoverSetup() {
  if (Simulates() && !isSetUp) SendRecoveredContent();
}

void AmmoPickup::OnNetPlayerConnected(const NetPlayer& newPlayer) {
  NetworkView* v = networkView();
  if (!v || !Simulates()) return;
  // A box already set up sends its present content to the newcomer alone. Otherwise new content
  // goes to everyone, if the settings allow recovery on joining.
  if (isSetUp) {
    v->Rpc("SetUp", newPlayer, static_cast<std::int32_t>(ammoType), ammoAmount);
    return;
  }
  const auto settings = ServerSideSettings::CurrentSettings();
  if (settings && settings->lootSetupRecovery_onJoin) SendRecoveredContent();
}

}  // namespace game
