// The arena's map points, walkable search, loot drops, registries and arena-wide calls.
#include "game/match/world/Arena.h"

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/net/Rpc.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/bots/AIWanderLoop.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/core/sound/SoundManager.h"
#include "game/core/util/Util.h"
#include "game/match/loot/AmmoPickup.h"
#include "game/match/loot/ClothingPickup.h"
#include "game/match/loot/CratePickup.h"
#include "game/match/loot/GrenadePickup.h"
#include "game/match/loot/GunPickup.h"
#include "game/match/loot/HealthPickup.h"
#include "game/match/loot/LootCreator.h"
#include "game/match/world/FootstepZone.h"
#include "game/match/world/LootArea.h"
#include "game/match/world/NavDoor.h"

namespace game {

using namespace engine;

MF_COMPONENT(Arena);

void Arena::Describe(TypeBuilder& t) {
  t.Field("defaultSurface", &Arena::defaultSurface)
      .Field("clearColor", &Arena::clearColor)
      .Field("aiWanderLoop", &Arena::aiWanderLoop)
      .Field("origin", &Arena::origin)
      .Field("right", &Arena::right)
      .Field("forward", &Arena::forward)
      .Field("lootAreas", &Arena::lootAreas)
      .Field("grenadePrefab", &Arena::grenadePrefab)
      .Field("grenadeSplashPrefab", &Arena::grenadeSplashPrefab);
  // Each string is the name a sender passes to Rpc, so renaming one cuts off callers that still
  // send the old name.
  net::Rpc(t, "DropGunPickup", &Arena::DropGunPickup);
  net::Rpc(t, "DropClothingPickup", &Arena::DropClothingPickup);
  net::Rpc(t, "DropAmmoPickup", &Arena::DropAmmoPickup);
  net::Rpc(t, "DropHealthPickup", &Arena::DropHealthPickup);
  net::Rpc(t, "DropGrenadePickup", &Arena::DropGrenadePickup);
  net::Rpc(t, "DropCratePickup", &Arena::DropCratePickup);
  net::Rpc(t, "CrateAmmoPickup", &Arena::CrateAmmoPickup);
  net::Rpc(t, "GiveBonusGun", &Arena::GiveBonusGun);
  net::Rpc(t, "MakeCrate", &Arena::MakeCrate);
  net::Rpc(t, "DoGrenadeEffect", &Arena::DoGrenadeEffect);
  net::Rpc(t, "DoGrenadeSplash", &Arena::DoGrenadeSplash);
}

void Arena::Awake() {
  current = this;
  // This static outlives the arena: OnDestroy does not restore it, so the surface stays until
  // another Awake overwrites it.
  FootstepZone::defaultSurface = defaultSurface;
  if (Camera* c = Camera::main()) c->backgroundColor = clearColor;
}

void Arena::OnDestroy() {
  // Cleared only while it still names this arena. If a new arena has already run Awake, the late
  // end of the old one must not wipe the new entry.
  if (current.get() == this) current.Reset();
}

AIWanderLoop* Arena::AiWanderLoop() const { return aiWanderLoop.get(); }

bool Arena::IsMasterClient() const { return netClient().isMasterClient(); }

void Arena::Initialize() {
  // Until the spawn selector's map is shown, the local player gets the point a player who never
  // taps would: a random outdoor point.
  float x = Random::value();
  // x is drawn in a statement of its own because C++ does not fix the order in which two arguments
  // are evaluated; this way x is the first draw and y the second.
  Vector2 n(x, Random::value());
  Vector2 c;
  // The position is set before Create. Without all three markers this step is skipped, and the
  // avatar is created with whatever spawn position was set before.
  if (origin && right && forward) NetworkedPlayer::SetMySpawnPosition(NormalizedPositionToWalkablePosition(n, c, true));
  NetworkedPlayer::Create();
}

// A missing marker counts as degenerate too, so a caller that wants to tell the two cases apart,
// as the data check does, has to test the markers first.
bool Arena::MarkersDegenerate() const {
  if (!origin || !right || !forward) return true;
  Vector3 o = origin->position();
  return (right->position() - o).sqrMagnitude() == 0 || (forward->position() - o).sqrMagnitude() == 0;
}

// Scales the two edges and adds them to the origin. With origin (10, 0, 10), right (110, 0, 10)
// and forward (10, 0, 210), the map point (0.25, 0.5) gives (10, 0, 10) + (25, 0, 0) + (0, 0, 100)
// = (35, 0, 110). Without markers the result is the world's zero point, which a caller cannot tell
// from a real one; WalkablePoint reports that case.
Vector3 Arena::NormalizedPositionToWorldPosition(const Vector2& n) const {
  if (!origin || !right || !forward) return Vector3();
  Vector3 o = origin->position();
  return o + Vector3::Lerp(Vector3(), right->position() - o, n.x) +
         Vector3::Lerp(Vector3(), forward->position() - o, n.y);
}

namespace {

// Length of the projection of v onto `axis`, over `length`; 0 for an axis without length.
float ProjectedShare(const Vector3& v, const Vector3& axis, float length) {
  // Keeps a zero edge from causing a division by zero. Otherwise v = (30, 0, 40) on an axis (100,
  // 0, 0) of length 100 projects to (30, 0, 0) and gives 0.3.
  if (length <= 0 || axis.sqrMagnitude() == 0) return 0;
  return Vector3::Project(v, axis).magnitude() / length;
}

}  // namespace

Vector3 Arena::NormalizedPositionToWalkablePosition(const Vector2& n, Vector2& corrected, bool outdoorOnly) const {
  Vector3 p = NormalizedPositionToWorldPosition(n);
  // The plain map point is the starting answer, so a search that finds no mesh leaves it in place.
  Vector3 result = p;
  NavMeshHit hit;
  if (!outdoorOnly) {
    if (NavMesh::SamplePosition(p, hit, Mathf::Infinity, NavMesh::AllAreas)) result = hit.position;
  } else if (NavMesh::SamplePosition(p, hit, Mathf::Infinity, outdoorMask)) {
    Vector3 s = hit.position;
    result = s;
    RaycastHit door;
    // The ray starts 10 above the found point and runs 20 down, so it covers 10 above to 10 below
    // it. Only the NavDoor layer is looked at, and Collide makes trigger volumes count as hits.
    if (Physics::Raycast(s + Vector3::up * 10, Vector3::down, door, 20, LayerMask::GetMask({"NavDoor"}),
                         QueryTriggerInteraction::Collide)) {
      NavDoor* nd = door.collider ? door.collider->GetComponent<NavDoor>() : nullptr;
      NavMeshHit start;
      // The door's start point is itself moved to the nearest outdoor mesh. If the door has no
      // start point, or no mesh is found for it, the answer goes back to the map point p and not
      // to s, which the ray has just shown to be at a door volume.
      if (nd && nd->startTransform &&
          NavMesh::SamplePosition(nd->startTransform->position(), start, Mathf::Infinity, outdoorMask))
        result = start.position;
      else result = p;
    }
  }
  if (origin && right && forward) {
    Vector3 o = origin->position();
    Vector3 ax = right->position() - o, az = forward->position() - o;
    // Describes the final result and not the input: when the search has moved the point, this is
    // where the moved point lies on the map.
    corrected = Vector2(ProjectedShare(result - o, ax, ax.magnitude()), ProjectedShare(result - o, az, az.magnitude()));
  } else {
    corrected = Vector2();
  }
  return result;
}

// Not const, because the first call measures the edges and keeps them. Later moves of the right or
// forward marker go unnoticed, while the origin is read afresh each time.
Vector2 Arena::WorldPositionToNormalizedPosition(const Vector3& w) {
  if (!origin || !right || !forward) return Vector2();
  Vector3 o = origin->position();
  // Zero stands for "not measured yet", so coinciding markers are measured again on each call and
  // their share comes out as 0.
  if (originToRight.sqrMagnitude() == 0) originToRight = right->position() - o;
  if (originToForward.sqrMagnitude() == 0) originToForward = forward->position() - o;
  if (width == 0) width = originToRight.magnitude();
  if (depth == 0) depth = originToForward.magnitude();
  Vector3 d = w - o;
  // Height is dropped before projecting. With edges of 100 and 200 along x and z, an offset of
  // (25, 8, 50) becomes (25, 0, 50) and gives (0.25, 0.25).
  d.y = 0;
  return Vector2(ProjectedShare(d, originToRight, width), ProjectedShare(d, originToForward, depth));
}

// On false neither output is written, so the caller must not read them. The local c exists because
// the search needs a place to write even when the caller passes no pointer.
bool Arena::WalkablePoint(const Vector2& n, bool outdoorOnly, Vector3& point, Vector2* corrected) const {
  if (!origin || !right || !forward) return false;
  Vector2 c;
  point = NormalizedPositionToWalkablePosition(n, c, outdoorOnly);
  if (corrected) *corrected = c;
  return true;
}

Quaternion Arena::RandomYaw() { return Quaternion::AngleAxis(Random::Range(0.0f, 360.0f), Vector3::up); }

bool Arena::SpawnAreaLoot(std::int32_t index) {
  // False means only that the index is outside the list. An empty slot still returns true, so the
  // result does not tell whether loot appeared.
  if (index < 0 || index >= static_cast<std::int32_t>(lootAreas.size())) return false;
  auto s = ServerSideSettings::CurrentSettings();
  // Rates and kinds pair up by position; reorder both lists together.
  auto kind = Util::WeightedChoice<LootArea::LootType>({s->weaponDropRate, s->clothingDropRate, s->consumableDropRate},
                                                       {LootArea::LootType::WEAPONS, LootArea::LootType::CLOTHING,
                                                        LootArea::LootType::CONSUMABLES});
  if (LootArea* a = lootAreas[index].get()) a->SpawnLoot(kind);
  return true;
}

void Arena::RandomDropPose(bool weapon, Vector3& position, Quaternion& rotation) const {
  float x = Random::value();
  Vector2 n(x, Random::value());
  Vector2 c;
  position = NormalizedPositionToWalkablePosition(n, c, false) + Vector3::up * 0.5f;
  rotation = Quaternion::identity;
  // The draw is made only for weapons, since && stops early for the rest.
  if (weapon && Random::Range(0, 2) == 0) rotation = Quaternion::AngleAxis(180, Vector3::forward);
  // The right-hand factor acts first: the yaw turns the item about the vertical, then the flip
  // rolls it over. The item's up axis thus ends straight up or straight down, and it lies level at
  // any yaw.
  rotation = rotation * RandomYaw();
}

void Arena::SpawnExtraLoot() {
  auto s = ServerSideSettings::CurrentSettings();
  // Drawn for each kind, though consumables make no use of it.
  Rarity rarity = Util::WeightedChoice<Rarity>({s->extra_commonDropRate, s->extra_uncommonDropRate,
                                                s->extra_rareDropRate},
                                               {Rarity::COMMON, Rarity::UNCOMMON, Rarity::RARE});
  auto kind = Util::WeightedChoice<LootArea::LootType>({s->extra_weaponDropRate, s->extra_clothingDropRate,
                                                        s->extra_consumableDropRate},
                                                       {LootArea::LootType::WEAPONS, LootArea::LootType::CLOTHING,
                                                        LootArea::LootType::CONSUMABLES});
  LootCreator& make = LootCreator::Current();
  WorldPickup* p = nullptr;
  switch (kind) {
    case LootArea::LootType::WEAPONS: p = make.CreateGun(rarity); break;
    case LootArea::LootType::CLOTHING: p = make.CreateClothing(rarity); break;
    case LootArea::LootType::CONSUMABLES: {
      // 0 is ammunition, 1 health and 2 a grenade; ammunition then draws its gun type with rates
      // of its own.
      int sub = Util::WeightedChoice<int>({s->ammoDropRate, s->healthDropRate, s->grenadeDropRate}, {0, 1, 2});
      if (sub == 0)
        p = make.CreateAmmo(Util::WeightedChoice<GunType>({s->smgDropRate, s->shotgunDropRate, s->rifleDropRate},
                                                          {GunType::SMG, GunType::SHOTGUN, GunType::RIFLE}));
      else if (sub == 1) p = make.CreateHealth();
      else p = make.CreateGrenade();
      break;
    }
  }
  // When nothing was created, no pose is drawn and the count stays as it is.
  if (!p) return;
  Vector3 at;
  Quaternion rot;
  RandomDropPose(kind == LootArea::LootType::WEAPONS, at, rot);
  p->Drop(at, rot, false);
  ++itemsDropped;
}

void Arena::DropAmmoBeside(Vector3 around, int n, int gunType) {
  NavMeshHit hit;
  // Seeds the chain: the first box is measured from `around`, each later one from where the last
  // ray ended, so the boxes wander outward instead of ringing the centre.
  hit.position = around;
  for (int i = 0; i < n; ++i) {
    Vector3 heading = RandomYaw() * Vector3::forward;
    Vector3 target = hit.position + heading * Random::Range(0.7f, 1.5f);
    WorldPickup* box = LootCreator::Current().CreateAmmo(static_cast<GunType>(gunType));
    // Skipping here leaves hit untouched, so the next box starts from the same place.
    if (!box) continue;
    Vector3 from = hit.position;
    // The mesh ray returns true when an edge blocks the way, so the negated test is the clear
    // case. It also rewrites hit, which is why the start is copied to `from` beforehand.
    if (!NavMesh::Raycast(from, target, hit, NavMesh::AllAreas)) {
      box->Drop(target + Vector3::up * 0.25f, RandomYaw(), false);
      // The method is static, so the count goes through the current arena and is skipped when
      // there is none.
      if (current) ++current->itemsDropped;
    } else {
      // A box whose way is blocked would lie under the map: it waits hidden instead.
      box->Drop(box->transform().position(), Quaternion::identity, true);
    }
  }
}

// The registers test for neither null nor duplicates. The lookups below skip null entries and stop
// at the first match, so a pickup listed twice is still dropped once.
void Arena::RegisterGunPickup(GunPickup* p) { gunPickups.emplace_back(p); }
void Arena::RegisterDefaultGunPickup(GunPickup* p) { defaultGunPickups.emplace_back(p); }
void Arena::RegisterClothingPickup(ClothingPickup* p) { clothingPickups.emplace_back(p); }
void Arena::RegisterAmmoPickup(AmmoPickup* p) { ammoPickups.emplace_back(p); }
void Arena::RegisterHealthPickup(HealthPickup* p) { healthPickups.emplace_back(p); }
void Arena::RegisterGrenadePickup(GrenadePickup* p) { grenadePickups.emplace_back(p); }
void Arena::RegisterCratePickup(CratePickup* p) { cratePickups.emplace_back(p); }

void Arena::MakeDefaultGunPickups(int numGuns) {
  for (int i = 0; i < numGuns; ++i) GunPickup::CreateDefault();
}

namespace {

// Shows the first hidden pickup of `list` with that id at the pose; true when one was found.
template <class T>
bool DropById(const std::vector<Ref<T>>& list, const Vector3& position, const Quaternion& orientation, int pickupId) {
  for (const auto& r : list) {
    T* p = r.get();
    // Requiring a hidden pickup makes a repeated call harmless: one that already lies in the map
    // is not moved again. An id that matches nothing changes nothing.
    if (p && p->IsHidden() && p->ViewId() == pickupId) {
      p->Drop(position, orientation, false);
      return true;
    }
  }
  return false;
}

}  // namespace

void Arena::DropGunPickup(Vector3 position, Quaternion orientation, std::int32_t pickupId) {
  if (!IsMasterClient() || pickupId < 0) return;
  // Guns are kept in two lists; the default guns are searched only when the first list has no
  // match.
  if (!DropById(gunPickups, position, orientation, pickupId))
    DropById(defaultGunPickups, position, orientation, pickupId);
}
// As with the other drops, clients other than the master ignore the call, and an unmatched id is
// not reported.
void Arena::DropClothingPickup(Vector3 position, Quaternion orientation, std::int32_t pickupId) {
  if (IsMasterClient()) DropById(clothingPickups, position, orientation, pickupId);
}
void Arena::DropAmmoPickup(Vector3 position, Quaternion orientation, std::int32_t pickupId) {
  if (IsMasterClient()) DropById(ammoPickups, position, orientation, pickupId);
}
void Arena::DropHealthPickup(Vector3 position, Quaternion orientation, std::int32_t pickupId) {
  if (IsMasterClient()) DropById(healthPickups, position, orientation, pickupId);
}
void Arena::DropGrenadePickup(Vector3 position, Quaternion orientation, std::int32_t pickupId) {
  if (IsMasterClient()) DropById(grenadePickups, position, orientation, pickupId);
}
void Arena::DropCratePickup(Vector3 position, Quaternion orientation, std::int32_t pickupId) {
  if (IsMasterClient()) DropById(cratePickups, position, orientation, pickupId);
}

// The same search as DropById, but the match is handed to a crate by id instead of being shown in
// the map.
void Arena::CrateAmmoPickup(std::int32_t pickupId, std::int32_t crateId, Vector3 position) {
  if (!IsMasterClient()) return;
  for (const auto& r : ammoPickups) {
    AmmoPickup* p = r.get();
    if (p && p->IsHidden() && p->ViewId() == pickupId) {
      p->Crate(crateId, position);
      return;
    }
  }
}

void Arena::GiveBonusGun(std::string descriptorJson, std::int32_t recipientId) {
  if (!IsMasterClient()) return;
  auto record = json::Read<Gun::GunDescriptor>(descriptorJson);
  // A descriptor that cannot be read ends the call before anything is created.
  if (!record) return;
  // Set before the gun is made, so that it is built from a record already marked as a reward.
  record->isReward = true;
  WorldPickup* p = LootCreator::Current().CreateGunFromDescriptor(*record);
  if (!p) return;
  Vector3 at;
  Quaternion rot;
  RandomDropPose(true, at, rot);
  p->Drop(at, rot, false);
  // By now the gun lies in the map as shown loot. The pick-up is a separate request to the master
  // client, so without a network view the gun simply stays there.
  if (NetworkView* v = p->networkView()) v->Rpc("PickUp", RpcTarget::MasterClient, recipientId);
}

void Arena::MakeCrate(std::int32_t recipientId) {
  if (!IsMasterClient()) return;
  NetworkView* recipient = netClient().FindView(recipientId);
  // Checked before the crate is made, so an unknown recipient leaves no ownerless crate behind.
  if (!recipient) return;
  CratePickup* crate = LootCreator::Current().CreateCrate();
  if (!crate) return;
  Vector3 at;
  Quaternion rot;
  RandomDropPose(false, at, rot);
  crate->Drop(at, rot, false);
  // The crate is given a pose and then hidden, the state DropCratePickup looks for when it later
  // shows a crate by id.
  crate->Hide();
  recipient->Rpc("RegisterCrate", RpcTarget::All, crate->ViewId());
}

void Arena::DoEffect(const TemplateRef& prefab, const Vector3& position, float seconds, int sound) {
  if (!prefab) return;
  // The visual is optional: if the pool yields no object, the sound below still plays.
  if (GameObject* fx = ObjectPoolManager::CreatePooled(prefab, position, Quaternion::identity))
    StartCoroutine(WaitThenDestroyPooled(Ref<GameObject>(fx), seconds));
  SoundManager::PlaySoundAt(static_cast<GameSound>(sound), position, 1);
}

void Arena::DoGrenadeEffect(Vector3 position) {
  DoEffect(grenadePrefab, position, 1, static_cast<int>(GameSound::Gameplay_Grenade_Explode));
}
void Arena::DoGrenadeSplash(Vector3 position) {
  DoEffect(grenadeSplashPrefab, position, 3, static_cast<int>(GameSound::Gameplay_Grenade_Splash));
}

// Both parameters are taken by value because they must live in the coroutine across the wait. The
// Ref is asked again afterwards, since the object may be gone by then.
Routine Arena::WaitThenDestroyPooled(Ref<GameObject> pooledObject, float waitTime) {
  co_await Seconds{waitTime};
  if (GameObject* g = pooledObject.get()) ObjectPoolManager::DestroyPooled(g);
}

}  // namespace game
