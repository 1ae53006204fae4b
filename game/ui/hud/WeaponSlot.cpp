/*
 * Drives one weapon slot with two panels that work alike: each builds a preview gun from a
 * descriptor, recycles the previous one, mounts the new one and fits it into its box. Populate
 * fills the carried panel and stores the descriptor, which SetComparison later reads to set the
 * stat arrows. SetComparison stores the pickup, which UpdateAmmo uses for the second bar's width
 * and SelectComparedWeapon for the request. Update only fades the flash that Populate lights.
 */
#include "game/ui/hud/WeaponSlot.h"

#include <limits>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/weapons/GunAttachment.h"
#include "game/combat/weapons/LaserPointer.h"
#include "game/core/sound/SoundManager.h"
#include "game/match/loot/GunPickup.h"

namespace game {

using namespace engine;

MF_COMPONENT(WeaponSlot);

namespace {

// The model's renderers that show it as carried: not those of extra magazines or of
// attachments switched off.
std::vector<MeshRenderer*> ShownRenderers(Gun& gun) {
  std::vector<MeshRenderer*> out;
  // Inactive objects are included here; Fit later leaves them out when it measures.
  for (MeshRenderer* r : gun.gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
    GunAttachment* a = r->gameObject().GetComponentInParent<GunAttachment>(true);
    // Renderers outside any attachment belong to the gun itself and count. A magazine counts only
    // if it is the gun's default one, even when its component is disabled; other attachments count
    // only while active and enabled.
    if (!a || (a->isActiveAndEnabled() && a->type != GunAttachment::Type::MAGAZINE) ||
        (a->type == GunAttachment::Type::MAGAZINE && gun.IsDefaultAttachment(a)))
      out.push_back(r);
  }
  return out;
}

// Must run before the new model is mounted, or that model would be recycled along with the old
// one.
void RecycleGunsUnder(Transform* holder) {
  if (!holder) return;
  for (Gun* g : holder->gameObject().GetComponentsInChildren<Gun>(true)) g->Recycle();
}

void Tint(const std::vector<Color>& colors, Rarity rarity, Image* image) {
  const auto i = static_cast<std::size_t>(rarity);
  // A rarity without an entry in the list leaves the image's colour as it was.
  if (image && static_cast<int>(rarity) >= 0 && i < colors.size()) image->color = colors[i];
}

// Previews never show the laser sight.
void HideLaserPointers(Gun& model) {
  for (LaserPointer* laser : model.gameObject().GetComponentsInChildren<LaserPointer>(true)) laser->Hide();
}

}  // namespace

void WeaponSlot::Describe(TypeBuilder& t) {
  t.Field("centerTransform", &WeaponSlot::centerTransform)
      .Field("weaponParentTransform", &WeaponSlot::weaponParentTransform)
      .Field("scalerTransform", &WeaponSlot::scalerTransform)
      .Field("leftLimit", &WeaponSlot::leftLimit)
      .Field("rightLimit", &WeaponSlot::rightLimit)
      .Field("bottomLimit", &WeaponSlot::bottomLimit)
      .Field("topLimit", &WeaponSlot::topLimit)
      .Field("rarityColors", &WeaponSlot::rarityColors)
      .Field("backgroundImage", &WeaponSlot::backgroundImage)
      .Field("comparisonCenterTransform", &WeaponSlot::comparisonCenterTransform)
      .Field("comparisonGunParentTransform", &WeaponSlot::comparisonGunParentTransform)
      .Field("comparisonScalerTransform", &WeaponSlot::comparisonScalerTransform)
      .Field("comparisonLeftLimit", &WeaponSlot::comparisonLeftLimit)
      .Field("comparisonRightLimit", &WeaponSlot::comparisonRightLimit)
      .Field("comparisonBottomLimit", &WeaponSlot::comparisonBottomLimit)
      .Field("comparisonTopLimit", &WeaponSlot::comparisonTopLimit)
      .Field("comparisonBackgroundImage", &WeaponSlot::comparisonBackgroundImage)
      .Field("damageStatImages", &WeaponSlot::damageStatImages)
      .Field("rateOfFireStatImages", &WeaponSlot::rateOfFireStatImages)
      .Field("accuracyStatImages", &WeaponSlot::accuracyStatImages)
      .Field("capacityStatImages", &WeaponSlot::capacityStatImages)
      .Field("flash", &WeaponSlot::flash)
      .Field("ammoText", &WeaponSlot::ammoText)
      .Field("ammoText_plus", &WeaponSlot::ammoText_plus)
      .Field("ammoBar", &WeaponSlot::ammoBar)
      .Field("bonusAmmoBar", &WeaponSlot::bonusAmmoBar)
      .Field("currentAmmo", &WeaponSlot::currentAmmo)
      .Field("comparisonAmmoBar", &WeaponSlot::comparisonAmmoBar)
      .Field("moreAmmo", &WeaponSlot::moreAmmo)
      .Field("fullAmmo", &WeaponSlot::fullAmmo)
      .Field("dryFire", &WeaponSlot::dryFire)
      .Field("radialAnimator", &WeaponSlot::radialAnimator)
      .Method("GotAmmo", &WeaponSlot::GotAmmo)
      .Method("DeniedAmmo", &WeaponSlot::DeniedAmmo)
      .Method("DryFired", &WeaponSlot::DryFired);
}

void WeaponSlot::Awake() {
  // Cleared first so that a repeated call does not list animators twice.
  animator.clear();
  for (Animator* a : gameObject().GetComponentsInChildren<Animator>(true)) animator.emplace_back(a);
}

SlotFitSet WeaponSlot::CarriedSet() const {
  // The order must follow SlotFitSet's fields: centre, holder, scaler, left, right, bottom, top.
  // All have the same type, so a swap would still compile.
  return {centerTransform, weaponParentTransform, scalerTransform, leftLimit, rightLimit, bottomLimit, topLimit};
}

SlotFitSet WeaponSlot::ComparisonSet() const {
  return {comparisonCenterTransform, comparisonGunParentTransform, comparisonScalerTransform, comparisonLeftLimit,
          comparisonRightLimit,      comparisonBottomLimit,        comparisonTopLimit};
}

void WeaponSlot::SetActiveOnAnimators(bool active) {
  for (const Ref<Animator>& a : animator)
    if (a) a->SetBool("Active", active);
}

// Without a descriptor or a model the slot stays exactly as it was, because both checks come
// before the first change.
void WeaponSlot::Populate(const Gun::DescriptorPtr& withDescriptor, bool alreadyCarrying) {
  if (!withDescriptor) return;
  Gun* model = Gun::CreateFromDescriptor(withDescriptor);
  if (!model) return;
  if (backgroundImage) backgroundImage->gameObject().SetActive(true);
  if (radialAnimator && radialAnimator->GetCurrentAnimatorStateInfo(0).IsName("RadialFull"))
    radialAnimator->SetTrigger("Clear");
  // Refreshing a gun that is already carried gives no flash and no sound; a new one is also silent
  // until the local player has spawned.
  if (!alreadyCarrying) {
    if (flash) flash->alpha = 1;
    NetworkedPlayer* me = NetworkedPlayer::myPlayer.get();
    if (me && me->hasSpawned) SoundManager::PlaySound2D(GameSound::Gameplay_Equip_Weapon, 1);
  }
  RecycleGunsUnder(weaponParentTransform.get());
  HideLaserPointers(*model);
  const SlotFitSet set = CarriedSet();
  if (set.holder) SlotModelFit::Mount(set, model->transform());
  SlotModelFit::Fit(set, ShownRenderers(*model), false, false);
  Tint(rarityColors, withDescriptor->rarity, backgroundImage.get());
  SlotModelFit::SetLayerRecursively(model->gameObject(), Layers::UI);
  // Keeps the caller's pointer, not a copy. Later comparisons measure against this descriptor.
  currentDescriptor = withDescriptor;
}

// Opens or updates the panel when a model can be built from the pickup; null, or a pickup without
// a descriptor, closes it.
void WeaponSlot::SetComparison(GunPickup* forPickup) {
  Gun* model = nullptr;
  // The preview gun gets its own copy of the descriptor, so it does not share the pickup's.
  if (forPickup && forPickup->gunDescriptor)
    model = Gun::CreateFromDescriptor(std::make_shared<Gun::GunDescriptor>(*forPickup->gunDescriptor));
  if (model) {
    // Going straight from one pickup to another leaves the animators alone, as the panel is
    // already open.
    if (!currentComparisonPickup) SetActiveOnAnimators(true);
    RecycleGunsUnder(comparisonGunParentTransform.get());
    HideLaserPointers(*model);
    const SlotFitSet set = ComparisonSet();
    if (set.holder) SlotModelFit::Mount(set, model->transform());
    SlotModelFit::Fit(set, ShownRenderers(*model), false, false);
    const Gun::GunDescriptor& d = *forPickup->gunDescriptor;
    Tint(rarityColors, d.rarity, comparisonBackgroundImage.get());
    SlotModelFit::SetLayerRecursively(model->gameObject(), Layers::UI);
    // With no carried gun the old stat is minus infinity, so any finite stat, even 0, shows the
    // "better" image.
    constexpr float none = -std::numeric_limits<float>::infinity();
    const Gun::GunDescriptor* c = currentDescriptor.get();
    SetStatVisual(damageStatImages, c ? c->damageStat : none, d.damageStat);
    SetStatVisual(rateOfFireStatImages, c ? c->rateOfFireStat : none, d.rateOfFireStat);
    SetStatVisual(accuracyStatImages, c ? c->accuracyStat : none, d.accuracyStat);
    SetStatVisual(capacityStatImages, c ? static_cast<float>(c->capacity) : none, static_cast<float>(d.capacity));
  } else {
    // Only the animators are told; the last preview stays mounted until the next comparison
    // recycles it.
    SetActiveOnAnimators(false);
  }
  // Set last, because the check above needs to know whether a comparison was open before this
  // call.
  currentComparisonPickup = forPickup;
}

// With the default fields, a capacity of 250 lies halfway between 150 and 350 and gives 80 + 105 ×
// 0.5 = 132.5. Outside that range the width stays at 80 or 185.
float WeaponSlot::AmmoBarWidth(float totalCapacity) const {
  return ammoMinWidth + (ammoMaxWidth - ammoMinWidth) * SlotModelFit::InverseLerp(ammoMin, ammoMax, totalCapacity);
}

void WeaponSlot::UpdateAmmo(int ammo, int capacity, int bonusCapacity) {
  if (ammoText) {
    if (!ammoText->gameObject().activeSelf()) ammoText->gameObject().SetActive(true);
    ammoText->text = std::to_string(ammo);
  }
  if (ammoText_plus) ammoText_plus->SetActive(bonusCapacity > 0);
  // Converted before adding, so the sum cannot overflow an int.
  const float total = static_cast<float>(capacity) + static_cast<float>(bonusCapacity);
  // The fill is the share of the total including the bonus: 24 rounds with 30 + 10 capacity give
  // 0.6. A total of 0 gives an empty bar.
  if (currentAmmo) currentAmmo->SetFillAmount(SlotModelFit::InverseLerp(0, total, static_cast<float>(ammo)));
  if (ammoBar) ammoBar->minWidth = AmmoBarWidth(total);
  if (bonusAmmoBar) {
    const float bonus = SlotModelFit::InverseLerp(0, total, static_cast<float>(bonusCapacity));
    // A small bonus is raised to a visible tenth: 2 on top of 30 is 0.0625 and shows as 0.1. No
    // bonus shows nothing.
    bonusAmmoBar->SetFillAmount(bonusCapacity <= 0 ? 0 : bonus > 0.1f ? bonus : 0.1f);
  }
  // The same bonus is added to the compared gun's capacity, so the two bar widths can be compared.
  // The width is set only here, not when the comparison changes.
  if (comparisonAmmoBar && currentComparisonPickup && currentComparisonPickup->gunDescriptor)
    comparisonAmmoBar->minWidth = AmmoBarWidth(static_cast<float>(bonusCapacity) +
                                               static_cast<float>(currentComparisonPickup->gunDescriptor->capacity));
}

void WeaponSlot::GotAmmo() {
  if (moreAmmo) StartCoroutine(SlotModelFit::Flash(moreAmmo));
}

void WeaponSlot::DeniedAmmo() {
  if (fullAmmo) StartCoroutine(SlotModelFit::Flash(fullAmmo));
}

void WeaponSlot::DryFired() {
  // Further dry shots during a running flash are ignored, so flashes of this image do not overlap.
  if (!dryFire || dryFireJob.running()) return;
  dryFireJob = Job(SlotModelFit::Flash(dryFire));
}

// Acts only if the given pickup is still the one being compared, so a late choice of an earlier
// gun does nothing. It merely sends the request; the carried panel changes when Populate is
// called.
void WeaponSlot::SelectComparedWeapon(GunPickup* referencePickup) {
  if (!currentComparisonPickup || currentComparisonPickup.get() != referencePickup) return;
  SlotModelFit::RequestPickUp(*currentComparisonPickup);
}

void WeaponSlot::Update() { SlotModelFit::FadeFlash(flash.get()); }

}  // namespace game
