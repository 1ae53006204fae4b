// The death crate: its contents by network id, its offer of them, and the newcomer's replay.
#include "game/match/loot/CratePickup.h"

#include <algorithm>

#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/net/Rpc.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/match/loot/GunPickup.h"
#include "game/match/world/Arena.h"

namespace game {

using namespace engine;

// Keeps a list of references to other pickups and passes offers on to them. AddPickup and
// RemovePickup arrive as RPCs carrying network ids, which each client resolves to its own objects.
// A newcomer gets the list replayed as one AddPickup per item.
MF_COMPONENT(CratePickup);

void CratePickup::Describe(TypeBuilder& t) {
  WorldPickup::Describe(t);
  net::Rpc(t, "AddPickup", &CratePickup::AddPickup);
  net::Rpc(t, "RemovePickup", &CratePickup::RemovePickup);
}

CratePickup* CratePickup::Create() {
  NetClient& c = net::Client();
  if (!c.isMasterClient()) return nullptr;
  // Parked ten units below the origin until it is needed.
  GameObject* g = c.InstantiateRoomObject(templatePath, Vector3(0, -10, 0), Quaternion::identity);
  CratePickup* crate = g ? g->GetComponent<CratePickup>() : nullptr;
  if (crate) crate->isHidden = true;
  return crate;
}

void CratePickup::Start() {
  // A crate has no SetUp RPC, so it counts as set up as soon as it starts.
  isSetUp = true;
  if (Arena* a = Arena::Current()) a->RegisterCratePickup(this);
}

// A dead reference reads as null and would match a null argument; both callers rule null out
// first.
bool CratePickup::Contains(const WorldPickup* p) const {
  return std::any_of(contents.begin(), contents.end(), [p](const Ref<WorldPickup>& r) { return r.get() == p; });
}

void CratePickup::AddPickup(std::int32_t netViewId) {
  NetworkView* v = netClient().FindView(netViewId);
  WorldPickup* p = v ? v->GetComponent<WorldPickup>() : nullptr;
  // Ignoring duplicates makes a repeated AddPickup harmless. An id this client can't resolve is
  // dropped.
  if (!p || Contains(p)) return;
  contents.emplace_back(p);
  p->crateId = ViewId();
}

void CratePickup::RemovePickup(std::int32_t netViewId) {
  NetworkView* v = netClient().FindView(netViewId);
  WorldPickup* p = v ? v->GetComponent<WorldPickup>() : nullptr;
  if (!p || !Contains(p)) return;
  // The local player's offer is withdrawn while the item is still known here; once erased, the
  // crate's own DeregisterWithPlayer would no longer reach it.
  p->DeregisterWithPlayer(NetworkedPlayer::myPlayer.get());
  std::erase_if(contents, [p](const Ref<WorldPickup>& r) { return r.get() == p; });
}

void CratePickup::Hide() {
  if (IsMasterClient()) isHidden = true;
}

// Pistols and guns without a record don't count: a crate holding one pistol and a health pack
// answers false.
bool CratePickup::HasGun() const {
  for (const auto& r : contents)
    if (auto* g = dynamic_cast<GunPickup*>(r.get()); g && g->gunDescriptor && g->GetGunType() != GunType::PISTOL)
      return true;
  return false;
}

void CratePickup::RegisterWithPlayer(NetworkedPlayer* player) {
  if (!player || player != NetworkedPlayer::myPlayer.get()) return;
  for (const auto& r : contents)
    if (WorldPickup* p = r.get()) p->RegisterWithPlayer(player);
}

void CratePickup::DeregisterWithPlayer(NetworkedPlayer* player) {
  if (!player || player != NetworkedPlayer::myPlayer.get()) return;
  for (const auto& r : contents)
    if (WorldPickup* p = r.get()) p->DeregisterWithPlayer(player);
}

void CratePickup::OnNetPlayerConnected(const NetPlayer& newPlayer) {
  NetworkView* v = networkView();
  if (!v || !Simulates()) return;
  // Sent to the newcomer alone, and only by the client that simulates the crate.
  for (const auto& r : contents)
    if (WorldPickup* p = r.get()) v->Rpc("AddPickup", newPlayer, p->ViewId());
}

}  // namespace game
