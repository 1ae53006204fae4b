// The arena's map points, walkable search and initialisation.
#include "game/match/world/Arena.h"

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/net/Rpc.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/match/loot/WorldPickup.h"

namespace game {

using namespace engine;

MF_COMPONENT(Arena);

void Arena::Describe(TypeBuilder& t) {
  t.Field("origin", &Arena::origin).Field("right", &Arena::right).Field("forward", &Arena::forward)
      .Field("lootAreas", &Arena::lootAreas);
  net::Rpc(t, "DropGunPickup", &Arena::DropGunPickup);
  net::Rpc(t, "DropClothingPickup", &Arena::DropClothingPickup);
  net::Rpc(t, "DropAmmoPickup", &Arena::DropAmmoPickup);
  net::Rpc(t, "DropHealthPickup", &Arena::DropHealthPickup);
  net::Rpc(t, "DropGrenadePickup", &Arena::DropGrenadePickup);
  net::Rpc(t, "GiveBonusGun", &Arena::GiveBonusGun);
  net::Rpc(t, "CrateAmmoPickup", &Arena::CrateAmmoPickup);
  net::Rpc(t, "DoGrenadeSplash", &Arena::DoGrenadeSplash);
  net::Rpc(t, "DoGrenadeEffect", &Arena::DoGrenadeEffect);
  net::Rpc(t, "DropCratePickup", &Arena::DropCratePickup);
}

void Arena::Awake() { current = this; }

void Arena::OnDestroy() {
  if (current.get() == this) current.Reset();
}

void Arena::Initialize() {
  // Until the spawn selector's map exists, the local player gets the point a player who never
  // taps would: a random outdoor point.
  Vector2 n(Random::value(), Random::value());
  Vector3 p;
  if (WalkablePoint(n, true, p)) NetworkedPlayer::SetMySpawnPosition(p);
  NetworkedPlayer::Create();
}

void Arena::SpawnAreaLoot(int index) {
  if (index < 0 || index >= static_cast<int>(lootAreas.size()) || !lootAreas[index]) return;
  if (WorldPickup* p = WorldPickup::Create()) p->Drop(lootAreas[index]->position(), Quaternion::identity, false);
}

void Arena::SpawnExtraLoot() {
  WorldPickup* p = WorldPickup::Create();
  if (!p) return;
  Vector2 n(Random::value(), Random::value());
  Vector3 at;
  if (!WalkablePoint(n, false, at)) at = Vector3();
  p->Drop(at, Quaternion::identity, false);
}

bool Arena::WalkablePoint(const Vector2& n, bool outdoorOnly, Vector3& point, Vector2* corrected) const {
  if (!origin || !right || !forward) return false;
  Vector3 o = origin->position();
  Vector3 ax = right->position() - o;
  Vector3 az = forward->position() - o;
  Vector3 world = o + ax * n.x + az * n.y;
  NavMeshHit hit;
  if (!NavMesh::SamplePosition(world, hit, Mathf::Infinity, outdoorOnly ? outdoorMask : NavMesh::AllAreas)) return false;
  point = hit.position;
  if (corrected) {
    Vector3 d = point - o;
    float lx = ax.sqrMagnitude(), lz = az.sqrMagnitude();
    *corrected = Vector2(lx > 0 ? Vector3::Dot(d, ax) / lx : 0, lz > 0 ? Vector3::Dot(d, az) / lz : 0);
  }
  return true;
}

}  // namespace game
