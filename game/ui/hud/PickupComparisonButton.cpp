/*
 * Runs a pick-up in two halves joined by comparedPickup: OnPress stores the pickup and sets the
 * animators going, and the Select method that each kind registers under its own name later spends
 * it through EndOfFill. The base class fixes the order of the steps, while the kinds supply the
 * slot lookup, the avatar's animation and, for consumables, the room test. A refused press stops
 * before anything is stored.
 */
#include "game/ui/hud/PickupComparisonButton.h"

#include "engine/anim/Animator.h"
#include "engine/net/NetworkView.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/sound/SoundManager.h"
#include "game/match/loot/ClothingPickup.h"
#include "game/match/loot/GrenadePickup.h"
#include "game/match/loot/GunPickup.h"
#include "game/match/loot/HealthPickup.h"
#include "game/ui/hud/ClothingSlot.h"
#include "game/ui/hud/GrenadeSlot.h"
#include "game/ui/hud/HealthSlot.h"
#include "game/ui/hud/SlotModelFit.h"
#include "game/ui/hud/WeaponSlot.h"

namespace game {

using namespace engine;

MF_COMPONENT(WeaponComparisonButton);
MF_COMPONENT(ClothingComparisonButton);
MF_COMPONENT(GrenadePickupComparisonButton);
MF_COMPONENT(HealthPickupComparisonButton);

void PickupComparisonButton::DescribeButton(TypeBuilder& t) {
  t.Field("selectionFill", &PickupComparisonButton::selectionFill)
      .Method("OnPress", &PickupComparisonButton::OnPress)
      .Method("Deactivate", &PickupComparisonButton::Deactivate);
}

void PickupComparisonButton::Awake() {
  // The search includes inactive children, so a fill that starts hidden is found. If there is
  // none, radialFill keeps the value it had.
  if (selectionFill)
    if (Animator* a = selectionFill->GetComponentInChildren<Animator>(true)) radialFill = a;
}

void PickupComparisonButton::OnPress() {
  NetworkedPlayer* me = NetworkedPlayer::myPlayer.get();
  // Tested before Capture, so a refused press leaves comparedPickup untouched and sends no
  // animation.
  if (Refuses(me)) {
    SoundManager::PlaySound2D(GameSound::Menu_Error, 1);
    OnRefused();
    return;
  }
  // Only the consumable buttons answer true here; for the weapon and clothing buttons the press
  // triggers just their own animator.
  if (TriggersFill() && radialFill) radialFill->SetTrigger("Fill");
  // Stored at the press, so that a comparison changing during the fill does not alter which pickup
  // is requested at its end.
  Capture(comparedPickup);
  if (Animator* own = GetComponent<Animator>()) own->SetTrigger("Press");
  // Sent to all clients including this one, so the local avatar gets its animation by the same
  // route as the remote copies.
  if (me && me->networkView()) me->networkView()->Rpc(AvatarAnimation(), RpcTarget::All);
}

void PickupComparisonButton::EndOfFill() {
  if (Animator* own = GetComponent<Animator>()) own->SetBool("Active", false);
  if (radialFill) radialFill->SetBool("Active", false);
  // Works from the pickup stored by OnPress and does not read the slot's comparison again.
  RequestFromSlot();
}

void ConsumablePickupButton::DescribeConsumable(TypeBuilder& t) {
  DescribeButton(t);
  t.Field("fullAmmo", &ConsumablePickupButton::fullAmmo);
}

void ConsumablePickupButton::Awake() {
  PickupComparisonButton::Awake();
  // The "full" image stays hidden until a refusal flashes it.
  if (fullAmmo) fullAmmo->SetEnabled(false);
}

// Without a local avatar nothing is refused: the press goes on and only the avatar's animation is
// left out.
bool ConsumablePickupButton::Refuses(const NetworkedPlayer* avatar) const { return avatar && !HasRoom(*avatar); }

void ConsumablePickupButton::OnRefused() {
  // A job, not a routine of the button: the health button hides itself at once, and the flash
  // must still end rather than show again with the button.
  if (fullAmmo) fullAmmoJob = Job(SlotModelFit::Flash(fullAmmo));
}

void WeaponComparisonButton::Describe(TypeBuilder& t) {
  DescribeButton(t);
  t.Method("SelectComparedWeapon", &WeaponComparisonButton::SelectComparedWeapon);
}

// True means that a slot was found, not that it compares something: `into` may still be set to
// null. Without a slot, `into` keeps its old value.
bool WeaponComparisonButton::Capture(Ref<WorldPickup>& into) const {
  WeaponSlot* slot = GetComponentInParent<WeaponSlot>(true);
  if (!slot) return false;
  into = slot->currentComparisonPickup.get();
  return true;
}

void WeaponComparisonButton::RequestFromSlot() {
  // The stored reference has the general pickup type; the cast relies on Capture having filled it
  // from the same kind of slot.
  if (WeaponSlot* slot = GetComponentInParent<WeaponSlot>(true))
    slot->SelectComparedWeapon(static_cast<GunPickup*>(comparedPickup.get()));
}

void ClothingComparisonButton::Describe(TypeBuilder& t) {
  DescribeButton(t);
  t.Method("SelectComparedClothing", &ClothingComparisonButton::SelectComparedClothing);
}

bool ClothingComparisonButton::Capture(Ref<WorldPickup>& into) const {
  ClothingSlot* slot = GetComponentInParent<ClothingSlot>(true);
  if (!slot) return false;
  into = slot->currentComparisonPickup.get();
  return true;
}

void ClothingComparisonButton::RequestFromSlot() {
  if (ClothingSlot* slot = GetComponentInParent<ClothingSlot>(true))
    slot->SelectComparedClothing(static_cast<ClothingPickup*>(comparedPickup.get()));
}

void GrenadePickupComparisonButton::Describe(TypeBuilder& t) {
  DescribeConsumable(t);
  t.Method("SelectComparedGrenadePickup", &GrenadePickupComparisonButton::SelectComparedGrenadePickup);
}

bool GrenadePickupComparisonButton::Capture(Ref<WorldPickup>& into) const {
  GrenadeSlot* slot = GetComponentInParent<GrenadeSlot>(true);
  if (!slot) return false;
  // The grenade and health slots offer their comparison through a typed accessor, where the weapon
  // and clothing slots are read through a field.
  into = slot->currentComparisonPickup();
  return true;
}

void GrenadePickupComparisonButton::RequestFromSlot() {
  if (GrenadeSlot* slot = GetComponentInParent<GrenadeSlot>(true))
    slot->SelectComparedGrenadePickup(static_cast<GrenadePickup*>(comparedPickup.get()));
}

bool GrenadePickupComparisonButton::HasRoom(const NetworkedPlayer& avatar) const { return avatar.HasGrenadeSpace(); }

void HealthPickupComparisonButton::Describe(TypeBuilder& t) {
  DescribeConsumable(t);
  t.Method("SelectComparedHealthPickup", &HealthPickupComparisonButton::SelectComparedHealthPickup);
}

bool HealthPickupComparisonButton::Capture(Ref<WorldPickup>& into) const {
  HealthSlot* slot = GetComponentInParent<HealthSlot>(true);
  if (!slot) return false;
  into = slot->currentComparisonPickup();
  return true;
}

void HealthPickupComparisonButton::RequestFromSlot() {
  if (HealthSlot* slot = GetComponentInParent<HealthSlot>(true))
    slot->SelectComparedHealthPickup(static_cast<HealthPickup*>(comparedPickup.get()));
}

// The same avatar test as HealthSlot::HasRoom; keep the two alike, or the slot and its button will
// disagree about room.
bool HealthPickupComparisonButton::HasRoom(const NetworkedPlayer& avatar) const { return avatar.HasHealthPackSpace(); }

void HealthPickupComparisonButton::OnRefused() {
  // The flash is started before the button goes inactive. HealthSlot::SetComparison switches the
  // button on again when it is given a pickup.
  ConsumablePickupButton::OnRefused();
  gameObject().SetActive(false);
}

}  // namespace game
