// The avatar's pickups: the comparison lists the HUD shows beside the carried items, the
// ammunition requests, the grants of ammunition, health packs and grenades, and the personal
// crate with its lazy lookup and its repeated request.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/net/Net.h"
#include "engine/net/Rpc.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/match/loot/AmmoPickup.h"
#include "game/match/loot/AmmoPickupUI.h"
#include "game/match/loot/ClothingPickup.h"
#include "game/match/loot/CratePickup.h"
#include "game/match/loot/GrenadePickup.h"
#include "game/match/loot/GunPickup.h"
#include "game/match/loot/HealthPickup.h"
#include "game/match/world/Arena.h"
#include "game/progression/missions/MissionsManager.h"
#include "game/ui/UIManager.h"

namespace game {

using namespace engine;

// Pickups run in two halves: the owner's client sends requests to the master client, and the
// remote calls registered here bring the results back under these names. The ammunition, health
// and grenade grants change counts only on the client that owns the avatar, and the HUD is told
// only when that avatar is not a bot. Nearby items sit in lists sorted by distance, whose first
// member is the one compared on screen. The personal crate is known first by its id and resolved
// to an object later, when its view can be found.
void NetworkedPlayer::DescribePickups(TypeBuilder& t) {
  net::Rpc(t, "GiveAmmo", &NetworkedPlayer::GiveAmmo);
  net::Rpc(t, "GiveHealthPickup", &NetworkedPlayer::GiveHealthPickup);
  net::Rpc(t, "GiveGrenadePickup", &NetworkedPlayer::GiveGrenadePickup);
  net::Rpc(t, "RegisterCrate", &NetworkedPlayer::RegisterCrate);
}

namespace {

bool OwnedHere(const NetworkedPlayer& p) {
  NetworkView* v = p.networkView();
  return v && v->isMine();
}

// A bot's avatar also belongs to some client, so ownership alone is not enough; a negative
// AiNetViewId marks an avatar that is not a bot.
bool LocalHuman(const NetworkedPlayer& p) { return OwnedHere(p) && p.AiNetViewId() < 0; }

// One ammunition type's pool and limits, or none for a type without ammunition.
struct AmmoRow {
  // Points into the player, so writing through it changes the avatar's count. Null marks a type
  // without ammunition and must be tested before the other pointers are used.
  std::int32_t* pool = nullptr;
  int capacity = 0;
  int bonus = 0;
  // The slot, not the gun: the pointer can be set while the slot itself is empty.
  const Gun::DescriptorPtr* gun = nullptr;
  std::vector<std::int32_t>* ids = nullptr;
  PickupIndicatorType icon = PickupIndicatorType::SMG;
};

// The limits are copies and the pool is live, so a row is meant for immediate use, not for
// keeping.
AmmoRow RowOf(NetworkedPlayer& p, Gun::Type type) {
  switch (type) {
    case Gun::Type::SMG:
      return {&p.smgAmmo, p.smgCapacity, p.smgBonusCapacity, &p.smgDescriptor, &p.smgAmmoPickupIds,
              PickupIndicatorType::SMG};
    case Gun::Type::SHOTGUN:
      return {&p.shotgunAmmo,         p.shotgunCapacity,         p.shotgunBonusCapacity, &p.shotgunDescriptor,
              &p.shotgunAmmoPickupIds, PickupIndicatorType::SHOTGUN};
    case Gun::Type::RIFLE:
      return {&p.rifleAmmo,         p.rifleCapacity,         p.rifleBonusCapacity, &p.rifleDescriptor,
              &p.rifleAmmoPickupIds, PickupIndicatorType::RIFLE};
    // Also catches numbers that match no known type, since GiveAmmo casts a received integer.
    default: return {};
  }
}

void KeepId(std::vector<std::int32_t>& ids, std::int32_t id) {
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

// One arrival (`add`) or departure in a comparison list; `tell` hears the new first member when
// the HUD is to be told: on an arrival only a different pickup, on a departure any change.
template <class P, class Tell>
void Compare(std::vector<Ref<P>>& list, P* pickup, bool add, const Vector3& from, Tell tell) {
  // Must come first: the sort below reads each member's transform, and a destroyed pickup has
  // none.
  std::erase_if(list, [](const Ref<P>& r) { return !r; });
  P* first = list.empty() ? nullptr : list.front().get();
  auto at = std::find_if(list.begin(), list.end(), [pickup](const Ref<P>& r) { return r.get() == pickup; });
  // A pickup already listed is not added twice; registering it again only sorts the list afresh.
  if (add && at == list.end()) list.emplace_back(pickup);
  if (!add && at != list.end()) list.erase(at);
  // Nearest first, by the avatar's position at this moment; walking alone does not reorder the
  // list. Squared distances give the same order without a root, and equal ones keep their earlier
  // order.
  std::stable_sort(list.begin(), list.end(), [&from](const Ref<P>& a, const Ref<P>& b) {
    return (a->transform().position() - from).sqrMagnitude() < (b->transform().position() - from).sqrMagnitude();
  });
  P* now = list.empty() ? nullptr : list.front().get();
  // With A at 2 units, B arriving at 1 is told, while C arriving at 3 is not. When the last member
  // leaves, null is passed on so the HUD can clear the comparison.
  if (now != first && (now || !add)) tell(now);
}

}  // namespace

// Each clothing type has its own list, so a helmet, say, never competes with another type for
// first place. Without a descriptor there is no type to choose a list by.
void NetworkedPlayer::RegisterClothingForComparison(ClothingPickup* clothingPickup) {
  if (!LocalHuman(*this) || !clothingPickup || !clothingPickup->descriptor) return;
  const Clothing::Type type = clothingPickup->descriptor->type;
  Compare(proximalClothingPickups[type], clothingPickup, true, transform().position(),
          [type](ClothingPickup* first) { UIManager::SetClothingComparison(type, first); });
}

void NetworkedPlayer::DeregisterClothingForComparison(ClothingPickup* clothingPickup) {
  if (!LocalHuman(*this) || !clothingPickup || !clothingPickup->descriptor) return;
  // The list is chosen from the descriptor as it is now, so the type must be the same as at
  // registration for the pickup to be found.
  const Clothing::Type type = clothingPickup->descriptor->type;
  Compare(proximalClothingPickups[type], clothingPickup, false, transform().position(),
          [type](ClothingPickup* first) { UIManager::SetClothingComparison(type, first); });
}

void NetworkedPlayer::RegisterWeaponForComparison(GunPickup* weaponPickup) {
  if (!LocalHuman(*this) || !weaponPickup || !weaponPickup->gunDescriptor) return;
  const Gun::Type type = weaponPickup->gunDescriptor->type;
  // When the nearest gun changes, the ammunition display for its type is refreshed along with the
  // comparison.
  Compare(proximalWeaponPickups[type], weaponPickup, true, transform().position(), [this, type](GunPickup* first) {
    UIManager::SetWeaponComparison(type, first);
    AmmoRow r = RowOf(*this, type);
    if (r.pool) UIManager::UpdateAmmo(type, *r.pool, r.capacity, r.bonus);
  });
}

void NetworkedPlayer::DeregisterWeaponForComparison(GunPickup* weaponPickup) {
  if (!LocalHuman(*this) || !weaponPickup || !weaponPickup->gunDescriptor) return;
  const Gun::Type type = weaponPickup->gunDescriptor->type;
  Compare(proximalWeaponPickups[type], weaponPickup, false, transform().position(), [this, type](GunPickup* first) {
    UIManager::SetWeaponComparison(type, first);
    AmmoRow r = RowOf(*this, type);
    // Weapon types without ammunition have no pool, and for them only the comparison is updated.
    if (r.pool) UIManager::UpdateAmmo(type, *r.pool, r.capacity, r.bonus);
  });
}

// Health packs have no types, so one list serves them all and no descriptor is needed.
void NetworkedPlayer::RegisterHealthPickupForComparison(HealthPickup* healthPickup) {
  if (!LocalHuman(*this) || !healthPickup) return;
  Compare(proximalHealthPickups, healthPickup, true, transform().position(),
          [](HealthPickup* first) { UIManager::SetHealthPickupComparison(first); });
}

void NetworkedPlayer::DeregisterHealthPickupForComparison(HealthPickup* healthPickup) {
  if (!LocalHuman(*this) || !healthPickup) return;
  Compare(proximalHealthPickups, healthPickup, false, transform().position(),
          [](HealthPickup* first) { UIManager::SetHealthPickupComparison(first); });
}

void NetworkedPlayer::RegisterGrenadePickupForComparison(GrenadePickup* grenadePickup) {
  if (!LocalHuman(*this) || !grenadePickup) return;
  Compare(proximalGrenadePickups, grenadePickup, true, transform().position(),
          [](GrenadePickup* first) { UIManager::SetGrenadePickupComparison(first); });
}

// Leaving may promote the next nearest grenade; if none is left, the HUD gets null.
void NetworkedPlayer::DeregisterGrenadePickupForComparison(GrenadePickup* grenadePickup) {
  if (!LocalHuman(*this) || !grenadePickup) return;
  Compare(proximalGrenadePickups, grenadePickup, false, transform().position(),
          [](GrenadePickup* first) { UIManager::SetGrenadePickupComparison(first); });
}

// Boxes are gathered before any request is sent. One box can have several colliders in the sphere,
// and without the duplicate check it would be asked for once per collider.
void NetworkedPlayer::TryGrabAmmo() {
  if (!OwnedHere(*this)) return;
  std::vector<AmmoPickup*> boxes;
  for (Collider* c : Physics::OverlapSphere(transform().position(), grabAmmoRadius, LayerMask::GetMask({"Pickups"})))
    if (auto* box = c->gameObject().GetComponentInParent<AmmoPickup>(true))
      if (std::find(boxes.begin(), boxes.end(), box) == boxes.end()) boxes.push_back(box);
  for (AmmoPickup* box : boxes) TryGetAmmo(box);
}

// Only asks: the count stays as it is until GiveAmmo arrives, so a second call before then can
// send another request.
void NetworkedPlayer::TryGetAmmo(AmmoPickup* ammoPickup) {
  if (!OwnedHere(*this) || !ammoPickup || ammoPickup->IsHidden()) return;
  const Gun::Type type = ammoPickup->ammoType;
  AmmoRow r = RowOf(*this, type);
  // Ammunition is requested only for a type whose gun is carried. The pool is tested first because
  // the empty row has a null gun pointer.
  if (!r.pool || !*r.gun) return;
  if (*r.pool >= r.capacity + r.bonus) {
    // A bot at its limit is turned away silently; a player is told why nothing was taken.
    if (AiNetViewId() < 0) UIManager::DidDenyAmmo(type);
    return;
  }
  NetworkView* own = networkView();
  NetworkView* box = ammoPickup->networkView();
  if (own && box) box->Rpc("PickUp", RpcTarget::MasterClient, static_cast<std::int32_t>(own->viewId()));
}

// Does not look at the gun slot again, so ammunition still counts if the gun was given up after
// the request.
void NetworkedPlayer::GiveAmmo(std::int32_t ammoType, std::int32_t ammoAmount, Vector3 position,
                               std::int32_t pickupViewId) {
  if (!OwnedHere(*this)) return;
  const auto type = static_cast<Gun::Type>(ammoType);
  AmmoRow r = RowOf(*this, type);
  if (!r.pool) return;
  const std::int32_t before = *r.pool;
  // A box never takes ammunition away: a negative amount gives nothing, and a count already
  // above the limit (capacity lowered meanwhile) is left as it is.
  const std::int64_t limit = std::int64_t(r.capacity) + r.bonus;
  // Summed in 64 bits so that a huge amount cannot overflow. With 110 held, 30 given and a limit
  // of 120 the result is 120; with 130 held it stays 130.
  const std::int64_t wanted = std::min<std::int64_t>(std::int64_t(before) + std::max(ammoAmount, 0), limit);
  *r.pool = static_cast<std::int32_t>(std::max<std::int64_t>(wanted, before));
  if (AiNetViewId() < 0) {
    UIManager::UpdateAmmo(type, *r.pool, r.capacity, r.bonus);
    // What really fitted, 10 in the case of 110 and 120, is what the pop-up shows, not the amount
    // offered.
    const int growth = *r.pool - before;
    if (growth > 0) {
      const bool finite = std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z);
      // A bad position costs only the pop-up; the ammunition has already been counted.
      if (PrefabFactory* f = PrefabFactory::Instance(); f && finite) f->CreatePickupUI(r.icon, growth, position);
      UIManager::DidGetAmmo(type);
    }
  }
  // Kept for bots too, and even when nothing fitted.
  KeepId(*r.ids, pickupViewId);
}

// Space is tested on arrival, whatever was true when the pickup was touched. Without space the
// grant is dropped and its id is not kept, unlike in GiveAmmo.
void NetworkedPlayer::GiveHealthPickup(std::int32_t pickupViewId) {
  if (!OwnedHere(*this) || !HasHealthPackSpace()) return;
  ++healthPacks;
  if (AiNetViewId() < 0) {
    UIManager::UpdateHealthPacks(healthPacks, healthPackCapacity);
    UIManager::DidChangeHealthPickups(healthPacks);
    if (MissionsManager* m = MissionsManager::Instance())
      m->EquippedItem(MissionGoal::EQUIP_HEALTH, Rarity::COMMON, pickupViewId);
  }
  KeepId(healthPickupIds, pickupViewId);
}

// Follows the health pack grant: one grenade per call, with the HUD and missions told only for a
// player, while the id is kept for bots as well.
void NetworkedPlayer::GiveGrenadePickup(std::int32_t pickupViewId) {
  if (!OwnedHere(*this) || !HasGrenadeSpace()) return;
  ++grenades;
  if (AiNetViewId() < 0) {
    UIManager::UpdateGrenades(grenades, grenadeCapacity);
    UIManager::DidChangeGrenadePickups(grenades);
    if (MissionsManager* m = MissionsManager::Instance())
      m->EquippedItem(MissionGoal::EQUIP_GRENADE, Rarity::COMMON, pickupViewId);
  }
  KeepId(grenadePickupIds, pickupViewId);
}

// Sends a request and returns no result. Nothing is sent without an arena or a network view on
// either side.
void NetworkedPlayer::MakeCrate() {
  Arena* a = Arena::Current();
  NetworkView* v = a ? a->networkView() : nullptr;
  NetworkView* own = networkView();
  if (v && own) v->Rpc("MakeCrate", RpcTarget::MasterClient, static_cast<std::int32_t>(own->viewId()));
}

void NetworkedPlayer::RegisterCrate(std::int32_t newCrateId) {
  // Stored before the lookup, so that Crate can find the object later if its view does not exist
  // here yet.
  crateId = newCrateId;
  NetworkView* own = networkView();
  NetClient* c = own ? own->client() : nullptr;
  NetworkView* v = c ? c->FindView(newCrateId) : nullptr;
  if (CratePickup* found = v ? v->GetComponent<CratePickup>() : nullptr) crate = found;
}

CratePickup* NetworkedPlayer::Crate() {
  // The reference turns null once the crate is destroyed, and the lookup by id then runs again.
  if (CratePickup* known = crate.get()) return known;
  if (crateId < 0) return nullptr;
  NetworkView* own = networkView();
  NetClient* c = own ? own->client() : nullptr;
  NetworkView* v = c ? c->FindView(crateId) : nullptr;
  // A failed lookup stores null, which simply makes the next call try again.
  crate = v ? v->GetComponent<CratePickup>() : nullptr;
  return crate.get();
}

Routine NetworkedPlayer::GuaranteeCrate() {
  for (;;) {
    // The wait comes first, so a crate announced within the first period needs no request from
    // here.
    co_await Seconds{guaranteeCratePeriod};
    // Keeps looping instead of ending, so the routine still works if this client becomes the owner
    // later.
    if (!OwnedHere(*this)) continue;
    if (Crate()) co_return;
    // A known id whose crate has not reached this client yet is waited for, not asked again:
    // every request makes another crate.
    if (crateId < 0) MakeCrate();
  }
}

}  // namespace game
