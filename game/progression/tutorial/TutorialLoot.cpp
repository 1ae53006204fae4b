// The tutorial's loot and bots: the drops around the player, the clearing of shown pickups, the
// loot rain over its rectangle, and the release of the four bots around the player.
#include <algorithm>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/bots/AIPlayer.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/core/util/Util.h"
#include "game/match/loot/LootCreator.h"
#include "game/match/loot/GunPickup.h"
#include "game/match/loot/WorldPickup.h"
#include "game/match/world/Arena.h"
#include "game/match/world/LootArea.h"
#include "game/progression/tutorial/TutorialManager.h"

namespace game {

using namespace engine;

namespace {

Quaternion Yaw() { return Quaternion::AngleAxis(Random::Range(0.0f, 360.0f), Vector3::up); }

// A gun may lie upside down: a coin for the flip about the forward axis, then a turn.
Quaternion GunPose() {
  // Half of the guns are turned 180 degrees. The yaw stands on the right of the product, so it is
  // applied first and the flip after it.
  Quaternion flip = Random::Range(0, 2) == 0 ? Quaternion::AngleAxis(180, Vector3::forward) : Quaternion::identity;
  return flip * Yaw();
}

}  // namespace

// Spreads the drops in a ring 2 to 5 units around the player, one sector each: 72 degrees for
// guns, 51 for armour. Five guns fill 360 degrees and seven armour pieces 357. With a start angle
// B of 30 the guns lie near 30, 102, 174, 246 and 318; a jitter of 15 either way still leaves
// neighbours at least 42 degrees apart.
void TutorialManager::DropAroundPlayer(bool armour, int count) {
  NetworkedPlayer* me = NetworkedPlayer::myPlayer.get();
  if (!me) return;
  const Vector3 P = me->transform().position();
  const float B = Random::Range(-90.0f, 90.0f);
  const float S = armour ? 51.0f : 72.0f;
  const float jitter = armour ? 10.0f : 15.0f;
  for (int i = 0; i < count; ++i) {
    const float angle = B + S * static_cast<float>(i) + Random::Range(-jitter, jitter);
    const Vector3 direction = Quaternion::AngleAxis(angle, Vector3::up) * Vector3::forward;
    const Vector3 candidate = P + direction * Random::Range(2.0f, 5.0f);
    NavMeshHit hit;
    // The search radius is unlimited, so a candidate inside a wall moves to the nearest walkable
    // point rather than being lost.
    if (!NavMesh::SamplePosition(candidate, hit, Mathf::Infinity, NavMesh::AllAreas)) continue;
    LootCreator& make = LootCreator::Current();
    WorldPickup* p = armour ? make.CreateClothing(Rarity::COUNT) : GunPickup::CreateSMG();
    if (!p) continue;
    p->Drop(hit.position + Vector3::up, armour ? Yaw() : GunPose(), false);
  }
}

void TutorialManager::ClearPickups(bool gunsOnly) {
  NetworkedPlayer* me = NetworkedPlayer::myPlayer.get();
  // Deregisters each pickup from the player before switching it off, so the player does not go on
  // holding it as one in reach. The objects are deactivated, not destroyed.
  auto clear = [me](WorldPickup* p) {
    if (p->IsHidden()) return;
    p->DeregisterWithPlayer(me);
    p->gameObject().SetActive(false);
  };
  if (gunsOnly)
    for (GunPickup* p : FindObjectsOfType<GunPickup>()) clear(p);
  else
    for (WorldPickup* p : FindObjectsOfType<WorldPickup>()) clear(p);
}

// Maps n onto the parallelogram spanned by the three markers. With the origin at (0, 0, 0), right
// at (40, 0, 0) and forward at (0, 0, 60), n = (0.5, 0.25) gives (20, 0, 15), which then snaps to
// the nearest walkable point. A missing marker gives the zero vector; without a walkable point the
// raw position is returned.
Vector3 TutorialManager::NormalizedPositionToWalkablePosition(Vector2 n) const {
  if (!lootOrigin || !lootForward || !lootRight) return Vector3();
  const Vector3 o = lootOrigin->position();
  const Vector3 source = o + (lootRight->position() - o) * Mathf::Clamp01(n.x) +
                         (lootForward->position() - o) * Mathf::Clamp01(n.y);
  NavMeshHit hit;
  if (NavMesh::SamplePosition(source, hit, Mathf::Infinity, NavMesh::AllAreas)) return hit.position;
  return source;
}

Routine TutorialManager::DropTutorialLoot() {
  // Drawn once for the whole rain, so each gun that gets ammo is given the same number of boxes:
  // none, one or two with odds of 1, 4 and 1 in 6.
  const int ammoPerGun = Util::WeightedChoice<int>({1, 4, 1}, {0, 1, 2});
  for (int i = 0; i < kLootDrops; ++i) {
    // Pauses before drops 1, 11, 21 and so on: the first item falls alone and the rest follow in
    // batches of ten.
    if (i % 10 == 1) co_await Seconds{kLootPause};
    DropOneLoot(ammoPerGun);
  }
}

void TutorialManager::DropOneLoot(int ammoPerGun) {
  auto s = ServerSideSettings::CurrentSettings();
  const Rarity rarity = Util::WeightedChoice<Rarity>({s->extra_commonDropRate, s->extra_uncommonDropRate,
                                                      s->extra_rareDropRate},
                                                     {Rarity::COMMON, Rarity::UNCOMMON, Rarity::RARE});
  const auto kind = Util::WeightedChoice<LootArea::LootType>({s->extra_weaponDropRate, s->extra_clothingDropRate,
                                                              s->extra_consumableDropRate},
                                                             {LootArea::LootType::WEAPONS, LootArea::LootType::CLOTHING,
                                                              LootArea::LootType::CONSUMABLES});
  // Drawn in its own statement because C++ does not fix the order in which arguments are
  // evaluated; two draws in one call could swap x and y between compilers.
  const float x = Random::value();
  const Vector3 ground = NormalizedPositionToWalkablePosition(Vector2(x, Random::value()));
  const Vector3 at = ground + Vector3::up * 0.5f;
  LootCreator& make = LootCreator::Current();
  switch (kind) {
    case LootArea::LootType::WEAPONS: {
      WorldPickup* gun = make.CreateGun(rarity);
      if (!gun) return;
      gun->Drop(at, GunPose(), false);
      auto* g = dynamic_cast<GunPickup*>(gun);
      const GunType type = g ? g->GetGunType() : GunType::PISTOL;
      // Pistols get no ammo boxes, and a pickup that is not a GunPickup counts as a pistol here.
      if (type == GunType::PISTOL) return;
      for (int i = 0; i < ammoPerGun; ++i) {
        const Vector3 heading = Yaw() * Vector3::forward;
        const Vector3 target = ground + heading * Random::Range(0.7f, 1.5f);
        WorldPickup* box = make.CreateAmmo(type);
        if (!box) continue;
        NavMeshHit hit;
        // The ray reports true when an edge of the walkable area blocks the way, so a box lands
        // only where the gun's spot connects to it in a straight line.
        if (!NavMesh::Raycast(ground, target, hit, NavMesh::AllAreas)) {
          box->Drop(target + Vector3::up * 0.25f, Yaw(), false);
        } else if (!netClient().Destroy(&box->gameObject())) {
          // A blocked box would wait under the map for the rest of the match: it goes.
          Object::Destroy(&box->gameObject());
        }
      }
      return;
    }
    case LootArea::LootType::CLOTHING: {
      if (WorldPickup* p = make.CreateClothing(rarity)) p->Drop(at, Yaw(), false);
      return;
    }
    case LootArea::LootType::CONSUMABLES: {
      // Picks 0 for ammo, 1 for health and 2 for a grenade; the ammo branch then draws the gun
      // type by its own rates.
      const int sub = Util::WeightedChoice<int>({s->ammoDropRate, s->healthDropRate, s->grenadeDropRate}, {0, 1, 2});
      WorldPickup* p = nullptr;
      if (sub == 0)
        p = make.CreateAmmo(Util::WeightedChoice<GunType>({s->smgDropRate, s->shotgunDropRate, s->rifleDropRate},
                                                          {GunType::SMG, GunType::SHOTGUN, GunType::RIFLE}));
      else if (sub == 1) p = make.CreateHealth();
      else p = make.CreateGrenade();
      if (p) p->Drop(at, Yaw(), false);
      return;
    }
  }
}

void TutorialManager::ReleaseBots() {
  Arena* arena = Arena::Current();
  NetworkedPlayer* me = NetworkedPlayer::myPlayer.get();
  if (!arena || !me) return;
  const Vector2 N = arena->WorldPositionToNormalizedPosition(me->transform().position());
  auto offset = [] {
    // Each axis moves by 0.1 to 0.2 of the arena, either way, so a bot's requested spot is never
    // right on the player. From (0.5, 0.5), offsets of -0.15 and 0.12 ask for (0.35, 0.62).
    const float v = Random::Range(0.1f, 0.2f);
    return Random::Range(0, 2) == 0 ? -v : v;
  };
  for (AIPlayer* bot : FindObjectsOfType<AIPlayer>()) {
    NetworkView* v = bot->networkView();
    if (!v) continue;
    const float dx = offset();
    const float dy = offset();
    Vector2 corrected;
    // The position is set before the spawn request goes out, so that the spawn can use it.
    bot->SetSpawnPosition(arena->NormalizedPositionToWalkablePosition(N + Vector2(dx, dy), corrected, true));
    v->Rpc("DoSpawn", RpcTarget::MasterClient);
  }
}

}  // namespace game
