// The avatar's loadout: gun slots and armour slots, the equip calls that wait for the body,
// switching and spending, the armour's stats, capacities with their surplus drops, and the
// start-bonus gun.
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/net/Net.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "game/bots/AIPlayer.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/body/Body.h"
#include "game/combat/weapons/FireEffect.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/profile/GameController.h"
#include "game/match/MatchManager.h"
#include "game/match/loot/AmmoPickup.h"
#include "game/match/world/Arena.h"
#include "game/progression/tutorial/TutorialManager.h"
#include "game/ui/UIManager.h"

namespace game {

using namespace engine;

namespace {

// RequestBonusGun reads this preference, and equipping the reward gun deletes it.
constexpr const char* kBonusKey = "StartBonusDescriptor";

bool OwnedHere(const NetworkedPlayer& p) {
  NetworkView* v = p.networkView();
  return v && v->isMine();
}

// Bots can also be owned by this client, so ownership alone doesn't mean the person playing here;
// the negative AiNetViewId rules bots out.
bool LocalHuman(const NetworkedPlayer& p) { return OwnedHere(p) && p.AiNetViewId() < 0; }

float Stat(const NetworkedPlayer::ComboSlot& s, float Clothing::ClothingComboDescriptor::*field) {
  return s ? (*s).*field : 0.0f;
}

}  // namespace

// The master client alone gets the request, so one client handles each drop. With no arena or view
// nothing is sent, and callers aren't told.
void NetworkedPlayer::SendToArena(const char* method, const Vector3& position, const Quaternion& rotation,
                                  std::int32_t pickupId) {
  Arena* a = Arena::Current();
  NetworkView* v = a ? a->networkView() : nullptr;
  if (v) v->Rpc(method, RpcTarget::MasterClient, position, rotation, pickupId);
}

// Passes this avatar's view id, so that the master client knows whose crate is wanted.
void NetworkedPlayer::MakeCrate() {
  Arena* a = Arena::Current();
  NetworkView* arenaView = a ? a->networkView() : nullptr;
  NetworkView* own = networkView();
  if (arenaView && own) arenaView->Rpc("MakeCrate", RpcTarget::MasterClient, static_cast<std::int32_t>(own->viewId()));
}

// Returns the address of the slot, so callers can replace its content as well as read it. The type
// may come from received JSON, hence the null for values outside the four.
Gun::DescriptorPtr* NetworkedPlayer::GunSlot(Gun::Type type) {
  switch (type) {
    case Gun::Type::PISTOL: return &pistolDescriptor;
    case Gun::Type::SMG: return &smgDescriptor;
    case Gun::Type::RIFLE: return &rifleDescriptor;
    case Gun::Type::SHOTGUN: return &shotgunDescriptor;
  }
  return nullptr;
}

NetworkedPlayer::ComboSlot* NetworkedPlayer::ArmorSlot(Clothing::Type type) {
  switch (type) {
    case Clothing::Type::SHOES: return &feetDescriptor;
    case Clothing::Type::LEG_ARMOR: return &legsDescriptor;
    case Clothing::Type::BODY_ARMOR: return &bodyDescriptor;
    case Clothing::Type::MASK: return &faceDescriptor;
    case Clothing::Type::BACKPACK: return &backpackDescriptor;
    case Clothing::Type::HEAD_ARMOR: return &headDescriptor;
    default: return nullptr;
  }
}

// Text that can't be read changes nothing. The record goes into a shared pointer because the slot,
// the held gun and the fire effect may all keep it after this call ends.
void NetworkedPlayer::EquipGunWithDescriptor(std::string descriptorJson, bool alreadyCarrying) {
  std::optional<Gun::GunDescriptor> d = json::Read<Gun::GunDescriptor>(descriptorJson);
  if (!d) return;
  StartCoroutine(waitThenEquipGunWithDescriptor(std::make_shared<Gun::GunDescriptor>(std::move(*d)), alreadyCarrying));
}

void NetworkedPlayer::EquipClothingWithDescriptor(std::string descriptorJson) {
  std::optional<Clothing::ClothingComboDescriptor> d = Clothing::ReadCombo(descriptorJson);
  if (!d) return;
  StartCoroutine(waitThenEquipClothingWithDescriptor(std::move(*d)));
}

// Copies the record, since the coroutine may still be waiting for the body when the caller's
// object is gone.
void NetworkedPlayer::equipGunWithDescriptor(const Gun::GunDescriptor& descriptor, bool alreadyCarrying) {
  StartCoroutine(waitThenEquipGunWithDescriptor(std::make_shared<Gun::GunDescriptor>(descriptor), alreadyCarrying));
}

// The coroutine takes its parameter by value, so it too holds its own copy while it waits.
void NetworkedPlayer::equipClothingWithDescriptor(const Clothing::ClothingComboDescriptor& descriptor) {
  StartCoroutine(waitThenEquipClothingWithDescriptor(descriptor));
}

// Handles both a new pickup (alreadyCarrying false) and a switch between carried guns (true). A
// pickup sends the gun it replaces to the arena; a switch drops nothing.
Routine NetworkedPlayer::waitThenEquipGunWithDescriptor(Gun::DescriptorPtr descriptor, bool alreadyCarrying) {
  while (!body) co_await NextFrame{};
  // A type outside the four has no slot: such a record changes nothing.
  Gun::DescriptorPtr* slotPtr = descriptor ? GunSlot(descriptor->type) : nullptr;
  if (!slotPtr) co_return;
  // Read before the slot is filled, or the first long gun would already count against it.
  const bool onlyHadPistol = !smgDescriptor && !shotgunDescriptor && !rifleDescriptor;
  Gun* model = Gun::CreateFromDescriptor(descriptor);
  // Nothing has been changed yet, so a model that can't be made leaves the loadout as it was.
  if (!model) co_return;
  const Gun::Type type = descriptor->type;
  Gun::DescriptorPtr& slot = *slotPtr;
  if (type == Gun::Type::SMG && LocalHuman(*this) && MatchManager::isInTutorial)
    if (TutorialManager* t = TutorialManager::Current()) t->PlayerPickedUpSMG();
  if (slot && !alreadyCarrying)
    SendToArena("DropGunPickup", transform().position() + Vector3(0, 0.5f, 0), transform().rotation(),
                slot->worldCounterpartId);
  // The gun in hand changes on a switch, with empty hands, or when the new gun has the same type.
  // Picking up an SMG while holding a rifle only fills the SMG slot, and its model is recycled.
  if (alreadyCarrying || !currentGunDescriptor || currentGunDescriptor->type == type) {
    body->RigGun(model);
    currentGunDescriptor = descriptor;
    if (fireEffect) fireEffect->SetGunDescriptor(descriptor);
  } else {
    model->Recycle();
  }
  // Written after the drop above, which still needs the old gun's id.
  slot = descriptor;
  if (LocalHuman(*this)) UIManager::DidGetWeapon(type, alreadyCarrying, onlyHadPistol);
  if (fireEffect) fireEffect->SetAttackOrigin(body ? body->attackTransform.get() : nullptr);
  // Reads the slots, so it has to follow the assignment.
  UpdateAmmoCapacities();
  // The flag ends the retries in GuaranteeBonusGun. The stored bonus is erased only once the
  // avatar has spawned, so equipping it earlier doesn't use it up.
  if (!alreadyCarrying && descriptor->isReward) {
    receivedBonusGun = true;
    if (hasSpawned) PlayerPrefs::DeleteKey(kBonusKey);
  }
}

// Replaces the armour in one slot, sends the old piece to the arena and rigs each part of the new
// one, then recomputes what depends on armour.
Routine NetworkedPlayer::waitThenEquipClothingWithDescriptor(Clothing::ClothingComboDescriptor descriptor) {
  while (!body) co_await NextFrame{};
  if (LocalHuman(*this) && MatchManager::isInTutorial)
    if (TutorialManager* t = TutorialManager::Current()) t->PlayerPickedUpArmor();
  ComboSlot* slot = ArmorSlot(descriptor.type);
  if (!slot) co_return;
  // The old piece is moved out first, so its id is still at hand once the slot holds the new one.
  ComboSlot existing = std::move(*slot);
  *slot = descriptor;
  if (existing)
    SendToArena("DropClothingPickup", transform().position() + Vector3(0, 0.5f, 0), transform().rotation(),
                existing->worldCounterpartId);
  bool first = true;
  PrefabFactory* factory = PrefabFactory::Instance();
  for (const Clothing::ClothingDescriptor& part : descriptor.clothingParts) {
    GameObject* m = factory ? factory->CreateClothingPrefab(part.id) : nullptr;
    Clothing* c = m ? m->GetComponent<Clothing>() : nullptr;
    // A part that can't be made is skipped without clearing the first flag, so the first part
    // actually rigged is the one marked as first.
    if (!c || !body) continue;
    c->type = descriptor.type;
    body->RigClothing(c, first, true);
    first = false;
  }
  if (LocalHuman(*this)) UIManager::DidGetClothing();
  UpdateAmmoCapacities();
  UpdateConsumableCapacities();
  UpdateClothingStats();
}

// Doesn't change the gun itself. It sends the record to all clients with alreadyCarrying true, and
// the equip coroutine does the work on each one.
void NetworkedPlayer::SwitchToGun(Gun::Type ofType) {
  const int t = static_cast<int>(ofType);
  if (t < 0 || t > 3) return;
  Gun::DescriptorPtr* slot = GunSlot(ofType);
  Gun::DescriptorPtr d = slot ? *slot : nullptr;
  // Compares pointers, which works because equipping stores the same pointer in the slot and in
  // currentGunDescriptor. Asking for the gun already in hand sends nothing.
  if (!d || d == currentGunDescriptor) return;
  std::string text = json::Write(*d);
  if (text.empty()) return;
  if (IsBot())
    if (auto* bot = dynamic_cast<AIPlayer*>(this)) bot->PauseFiring();
  NetworkView* v = networkView();
  if (!v) return;
  v->Rpc("EquipGunWithDescriptor", RpcTarget::All, text, true);
  if (LocalHuman(*this)) UIManager::HighlightWeapon(ofType);
}

// Picks the first carried gun with ammo in the order rifle, shotgun, SMG, and falls back to the
// pistol, which needs none. The choice goes through the UI's button handler.
void NetworkedPlayer::TrySwitchGun() {
  if (this != myPlayer.get()) return;
  Gun::Type choice = Gun::Type::PISTOL;
  if (rifleDescriptor && rifleAmmo > 0) {
    choice = Gun::Type::RIFLE;
  } else if (shotgunDescriptor && shotgunAmmo > 0) {
    choice = Gun::Type::SHOTGUN;
  } else if (smgDescriptor && smgAmmo > 0) {
    choice = Gun::Type::SMG;
  }
  UIManager::GunButtonPressed(choice);
}

// Tells whether a shot may be fired and takes one round for it. The pistol always may. A client
// that doesn't own the avatar gets the answer without changing the count.
bool NetworkedPlayer::SpendAmmo(Gun::Type forGunType) {
  // A negative count is raised to 0 here, so the test for an empty pool below can compare with
  // exactly 0.
  smgAmmo = std::max(smgAmmo, 0);
  shotgunAmmo = std::max(shotgunAmmo, 0);
  rifleAmmo = std::max(rifleAmmo, 0);
  std::int32_t* pool = nullptr;
  int capacity = 0, bonus = 0;
  switch (forGunType) {
    case Gun::Type::SMG: pool = &smgAmmo, capacity = smgCapacity, bonus = smgBonusCapacity; break;
    case Gun::Type::SHOTGUN: pool = &shotgunAmmo, capacity = shotgunCapacity, bonus = shotgunBonusCapacity; break;
    case Gun::Type::RIFLE: pool = &rifleAmmo, capacity = rifleCapacity, bonus = rifleBonusCapacity; break;
    default: return true;
  }
  if (*pool == 0) return false;
  if (OwnedHere(*this)) {
    --*pool;
    if (this == myPlayer.get()) UIManager::UpdateAmmo(forGunType, *pool, capacity, bonus);
  }
  return true;
}

// Slots keep their fixed order and empty ones come back as null, so callers must check each entry.
std::vector<Gun::DescriptorPtr> NetworkedPlayer::GunDescriptors() const {
  return {pistolDescriptor, smgDescriptor, shotgunDescriptor, rifleDescriptor};
}

std::vector<NetworkedPlayer::ComboSlot> NetworkedPlayer::ClothingDescriptors() const {
  // The backpack is not included, matching the five pieces that UpdateClothingStats adds up.
  return {headDescriptor, faceDescriptor, bodyDescriptor, legsDescriptor, feetDescriptor};
}

// Adds up the raw stats first and converts the totals once at the end. Call it after any armour
// slot changes, since HitCheck uses the resulting damageResistance.
void NetworkedPlayer::UpdateClothingStats() {
  using C = Clothing::ClothingComboDescriptor;
  float armor = 0, speed = 0, visibility = 0;
  for (const ComboSlot* s : {&headDescriptor, &faceDescriptor, &bodyDescriptor, &legsDescriptor, &feetDescriptor}) {
    armor += Stat(*s, &C::armorStat);
    speed += Stat(*s, &C::speedStat);
    visibility += Stat(*s, &C::visibilityStat);
  }
  const bool localHuman = LocalHuman(*this);
  // The levels belong to the profile on this device, so bots and other players' avatars must not
  // receive them.
  if (localHuman) {
    armor += Clothing::ArmorBonus(GameController::armorLevel);
    speed += Clothing::SpeedBonus(GameController::speedLevel);
  }
  damageResistance = Clothing::ActualArmor(armor);
  speedMultiplier = Clothing::ActualSpeed(speed);
  visibilityMultiplier = Clothing::ActualVisibility(visibility);
  // Keeps the animation in step with the changed movement speed.
  if (animator) animator->speed = speedMultiplier;
  if (localHuman) {
    // An earlier change may still be running, and two jobs would pull the field of view toward
    // different values.
    if (wideViewJob.running()) wideViewJob.Kill();
    wideViewJob = Job::Make(ChangeCameraFov(visibilityMultiplier));
  }
}

// Recomputes each carried gun's limit from its own capacity plus the armour bonus, and drops
// rounds that no longer fit. Only body, legs and backpack count toward the bonus.
void NetworkedPlayer::UpdateAmmoCapacities() {
  if (!OwnedHere(*this)) return;
  using C = Clothing::ClothingComboDescriptor;
  float sum = Stat(bodyDescriptor, &C::capacityStat) + Stat(legsDescriptor, &C::capacityStat) +
              Stat(backpackDescriptor, &C::capacityStat);
  if (LocalHuman(*this)) sum += Clothing::CapacityBonus(GameController::ammoLevel);
  int smgBonus = 0, shotgunBonus = 0, rifleBonus = 0;
  Gun::ActualCapacityBonuses(sum, smgBonus, shotgunBonus, rifleBonus);
  // Holds references, so writes through a row land directly in the avatar's fields and one loop
  // serves three guns.
  struct Row {
    Gun::Type type;
    const Gun::DescriptorPtr& gun;
    std::int32_t& pool;
    std::int32_t& capacity;
    std::int32_t& bonus;
    int newBonus;
  };
  Row rows[] = {{Gun::Type::SMG, smgDescriptor, smgAmmo, smgCapacity, smgBonusCapacity, smgBonus},
                {Gun::Type::SHOTGUN, shotgunDescriptor, shotgunAmmo, shotgunCapacity, shotgunBonusCapacity,
                 shotgunBonus},
                {Gun::Type::RIFLE, rifleDescriptor, rifleAmmo, rifleCapacity, rifleBonusCapacity, rifleBonus}};
  for (Row& r : rows) {
    if (!r.gun) continue;
    const int newCapacity = r.gun->capacity;
    // With the limits unchanged there is nothing to drop or redraw.
    if (newCapacity == r.capacity && r.newBonus == r.bonus) continue;
    r.capacity = newCapacity;
    r.bonus = r.newBonus;
    const int limit = r.capacity + r.bonus;
    // If a limit falls from 80 to 60 with 75 rounds held, 15 go to DropExtraAmmo and the pool
    // becomes 60, even when 15 is too few to fill a pickup.
    if (r.pool > limit) {
      DropExtraAmmo(r.pool - limit, r.type);
      r.pool = limit;
    }
    if (AiNetViewId() < 0) UIManager::UpdateAmmo(r.type, r.pool, r.capacity, r.bonus);
  }
}

// Drops whole pickups only, using the recorded ids from the front. With 30 rounds each, a surplus
// of 70 drops two and the last 10 are not dropped.
void NetworkedPlayer::DropExtraAmmo(int amount, Gun::Type ofType) {
  std::vector<std::int32_t>* ids = nullptr;
  switch (ofType) {
    case Gun::Type::SMG: ids = &smgAmmoPickupIds; break;
    case Gun::Type::SHOTGUN: ids = &shotgunAmmoPickupIds; break;
    case Gun::Type::RIFLE: ids = &rifleAmmoPickupIds; break;
    default: return;
  }
  const int n = AmmoPickup::AmmoAmount(ofType);
  if (n <= 0) return;
  while (amount >= n && !ids->empty()) {
    SendToArena("DropAmmoPickup", transform().position() + Vector3(0, 0.5f, 0),
                Quaternion::Euler(0, Random::Range(0.0f, 360.0f), 0), ids->front());
    ids->erase(ids->begin());
    amount -= n;
  }
}

// The avatar can hold one health pack and one grenade without a backpack, and the backpack's stats
// add to that one.
void NetworkedPlayer::UpdateConsumableCapacities() {
  if (!OwnedHere(*this)) return;
  const int healthCap = backpackDescriptor ? backpackDescriptor->healthStat + 1 : 1;
  const int grenadeCap = backpackDescriptor ? backpackDescriptor->grenadeStat + 1 : 1;
  auto shrink = [&](std::int32_t& count, int cap, std::vector<std::int32_t>& ids, const char* call) {
    if (count <= cap) return;
    int surplus = count - cap;
    while (surplus > 0 && !ids.empty()) {
      SendToArena(call, transform().position() + Vector3(0, 0.5f, 0), transform().rotation(), ids.front());
      ids.erase(ids.begin());
      --surplus;
    }
    // Applied even when the ids ran out first. With 4 held, a cap of 1 and two ids, two are
    // dropped and the count still ends at 1.
    count = cap;
  };
  shrink(healthPacks, healthCap, healthPickupIds, "DropHealthPickup");
  shrink(grenades, grenadeCap, grenadePickupIds, "DropGrenadePickup");
  healthPackCapacity = healthCap;
  grenadeCapacity = grenadeCap;
  if (AiNetViewId() < 0) {
    UIManager::UpdateHealthPacks(healthPacks, healthPackCapacity);
    UIManager::UpdateGrenades(grenades, grenadeCapacity);
  }
}

// The stored text goes to the master client together with this avatar's view id, which names the
// receiver. Empty text means no bonus is waiting.
void NetworkedPlayer::RequestBonusGun() {
  std::string text = PlayerPrefs::GetString(kBonusKey);
  if (text.empty()) return;
  NetworkView* mine = networkView();
  Arena* a = Arena::Current();
  NetworkView* v = a ? a->networkView() : nullptr;
  if (v && mine) v->Rpc("GiveBonusGun", RpcTarget::MasterClient, text, static_cast<std::int32_t>(mine->viewId()));
}

// Asks after 5 seconds and then every 3 until receivedBonusGun is set, so a request that came to
// nothing, for example with no arena yet, is made again.
Routine NetworkedPlayer::GuaranteeBonusGun() {
  co_await Seconds{5};
  for (;;) {
    if (receivedBonusGun) co_return;
    RequestBonusGun();
    co_await Seconds{3};
  }
}

}  // namespace game
