// The health pack pickup: no content of its own; granted only to a picker with room for it.
#include "game/match/loot/HealthPickup.h"

#include "engine/net/NetworkView.h"
#include "engine/net/Rpc.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/match/world/Arena.h"

namespace game {

using namespace engine;

// Puts a health pack into the room, has every client register it, and gives it to a picker who can
// carry one more. The SetUp RPC has no payload, so creation, recovery and the greeting of a
// newcomer all send the same call. isSetUp tells the simulating client which of these is still
// due.
MF_COMPONENT(HealthPickup);

void HealthPickup::Describe(TypeBuilder& t) {
  WorldPickup::Describe(t);
  net::Rpc(t, "SetUp", &HealthPickup::SetUp);
  net::Rpc(t, "PickUp", &HealthPickup::PickUp);
}

HealthPickup* HealthPickup::Create() {
  auto* p = dynamic_cast<HealthPickup*>(InstantiateRoomPickup(templatePath));
  // Null covers both a failed instantiation and a template that lacks this component.
  if (!p) return nullptr;
  if (NetworkView* v = p->networkView()) v->Rpc("SetUp", RpcTarget::All);
  p->isHidden = false;
  return p;
}

void HealthPickup::SetUp() {
  if (Arena* a = Arena::Current()) a->RegisterHealthPickup(this);
  // Set whether or not an arena was there to register with.
  isSetUp = true;
}

void HealthPickup::PickUp(std::int32_t pickerId) {
  // A picker without room would refuse the item after it was hidden: it stays where it lies.
  Grant(pickerId, false, [this](NetworkedPlayer& picker) {
    // Carrying 4 of 5 packs passes and 5 of 5 doesn't; a picker without a view is refused too,
    // since the grant travels through it.
    if (!(picker.healthPacks < picker.healthPackCapacity) || !picker.networkView()) return false;
    picker.networkView()->Rpc("GiveHealthPickup", RpcTarget::All, static_cast<std::int32_t>(ViewId()));
    return true;
  });
}

void HealthPickup::RecoverSetup() {
  NetworkView* v = networkView();
  // Sent by the simulating client alone, and only while its own copy isn't set up.
  if (v && Simulates() && !isSetUp) v->Rpc("SetUp", RpcTarget::All);
}

void HealthPickup::RegisterWithPlayer(NetworkedPlayer* player) {
  if (player && player == NetworkedPlayer::myPlayer.get()) player->RegisterHealthPickupForComparison(this);
}

void HealthPickup::DeregisterWithPlayer(NetworkedPlayer* player) {
  if (player && player == NetworkedPlayer::myPlayer.get()) player->DeregisterHealthPickupForComparison(this);
}

void HealthPickup::OnNetPlayerConnected(const NetPlayer& newPlayer) {
  // Without the simulation test, each client in the room would send the newcomer its own SetUp.
  NetworkView* v = networkView();
  if (!v || !Simulates()) return;
  if (isSetUp) {
    v->Rpc("SetUp", newPlayer);
    return;
  }
  const auto settings = ServerSideSettings::CurrentSettings();
  // When recovery on join is off or no settings are loaded, the pickup stays as it is.
  if (settings && settings->lootSetupRecovery_onJoin) v->Rpc("SetUp", RpcTarget::All);
}

}  // namespace game
