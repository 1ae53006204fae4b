// The grenade pickup: no content of its own; granted only to a picker with room for it.
#include "game/match/loot/GrenadePickup.h"

#include "engine/net/NetworkView.h"
#include "engine/net/Rpc.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/match/world/Arena.h"

namespace game {

using namespace engine;

// Creates a grenade pickup, announces it to all clients and hands it to a picker with spare
// capacity. SetUp carries no data: it registers the pickup with the arena and then sets isSetUp.
// Recovery is therefore just the same call sent again.
MF_COMPONENT(GrenadePickup);

void GrenadePickup::Describe(TypeBuilder& t) {
  WorldPickup::Describe(t);
  net::Rpc(t, "SetUp", &GrenadePickup::SetUp);
  net::Rpc(t, "PickUp", &GrenadePickup::PickUp);
}

GrenadePickup* GrenadePickup::Create() {
  // The cast also turns a failed instantiation into null, so one test covers both cases.
  auto* p = dynamic_cast<GrenadePickup*>(InstantiateRoomPickup(templatePath));
  if (!p) return nullptr;
  if (NetworkView* v = p->networkView()) v->Rpc("SetUp", RpcTarget::All);
  p->isHidden = false;
  return p;
}

void GrenadePickup::SetUp() {
  if (Arena* a = Arena::Current()) a->RegisterGrenadePickup(this);
  isSetUp = true;
}

void GrenadePickup::PickUp(std::int32_t pickerId) {
  // A picker without room would refuse the item after it was hidden: it stays where it lies.
  Grant(pickerId, false, [this](NetworkedPlayer& picker) {
    // With a capacity of 3, a picker holding 2 passes and one holding 3 is refused. The RPC names
    // this pickup by its view id.
    if (!(picker.grenades < picker.grenadeCapacity) || !picker.networkView()) return false;
    picker.networkView()->Rpc("GiveGrenadePickup", RpcTarget::All, static_cast<std::int32_t>(ViewId()));
    return true;
  });
}

void GrenadePickup::RecoverSetup() {
  NetworkView* v = networkView();
  // Does nothing once this client has seen SetUp, so repeated recovery calls don't register it
  // again.
  if (v && Simulates() && !isSetUp) v->Rpc("SetUp", RpcTarget::All);
}

void GrenadePickup::RegisterWithPlayer(NetworkedPlayer* player) {
  if (player && player == NetworkedPlayer::myPlayer.get()) player->RegisterGrenadePickupForComparison(this);
}

void GrenadePickup::DeregisterWithPlayer(NetworkedPlayer* player) {
  if (player && player == NetworkedPlayer::myPlayer.get()) player->DeregisterGrenadePickupForComparison(this);
}

void GrenadePickup::OnNetPlayerConnected(const NetPlayer& newPlayer) {
  NetworkView* v = networkView();
  if (!v || !Simulates()) return;
  if (isSetUp) {
    // The others have already registered the pickup, so only the newcomer is told.
    v->Rpc("SetUp", newPlayer);
    return;
  }
  const auto settings = ServerSideSettings::CurrentSettings();
  // Not set up here either, so the call goes to everyone, provided the server settings allow
  // recovery on join.
  if (settings && settings->lootSetupRecovery_onJoin) v->Rpc("SetUp", RpcTarget::All);
}

}  // namespace game
