// The loot item's creation, set-up and drop.
#include "game/match/loot/WorldPickup.h"

#include "engine/net/Net.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/net/NetworkManagerQor.h"

namespace game {

using namespace engine;

MF_COMPONENT(WorldPickup);

void WorldPickup::Describe(TypeBuilder& t) {
  net::Rpc(t, "SetUp", &WorldPickup::SetUp);
  net::Rpc(t, "DropRPC", &WorldPickup::DropRPC);
}

WorldPickup* WorldPickup::Create() {
  NetClient& c = net::Client();
  if (!c.isMasterClient()) return nullptr;
  GameObject* g = c.InstantiateRoomObject(templatePath, Vector3(0, -10, 0), Quaternion::identity, 0);
  WorldPickup* p = g ? g->GetComponent<WorldPickup>() : nullptr;
  if (!p) return nullptr;
  p->RecoverSetup();
  p->isHidden = false;
  return p;
}

void WorldPickup::RecoverSetup() {
  if (NetworkView* v = networkView()) v->Rpc("SetUp", RpcTarget::All);
}

void WorldPickup::SetUp() { isSetUp = true; }

void WorldPickup::Drop(const Vector3& position, const Quaternion& orientation, bool hidden) {
  if (!netClient().isMasterClient()) return;
  if (NetworkView* v = networkView()) v->Rpc("DropRPC", RpcTarget::All, position, orientation, hidden);
}

void WorldPickup::DropRPC(Vector3 position, Quaternion orientation, bool hidden) {
  transform().SetPositionAndRotation(position, orientation);
  isHidden = hidden;
}

}  // namespace game
