/*
 * Shows a clothing combo as pooled 3D models inside a UI box, once for the worn combo and once for
 * a pickup being compared. Both paths go through Show, which empties the holder, mounts the new
 * parts and fits them to the limits it is given. Populate stores the worn combo in
 * currentDescriptor, and SetComparison reads it as the old side of the six stat comparisons, so
 * arrows reflect whatever was populated last. The pickup remembered by SetComparison is also the
 * one that SelectComparedClothing will accept.
 */
#include "game/ui/hud/ClothingSlot.h"

#include "engine/anim/Animator.h"
#include "engine/core/Quaternion.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/core/sound/SoundManager.h"
#include "game/match/loot/ClothingPickup.h"
#include "game/progression/wardrobe/ClothingPart.h"

namespace game {

using namespace engine;

MF_COMPONENT(ClothingSlot);

namespace {

void Tint(const std::vector<Color>& colors, Rarity rarity, Image* image) {
  // A rarity below zero or beyond the configured colours leaves the image's colour as it was.
  const auto i = static_cast<std::size_t>(rarity);
  if (image && static_cast<int>(rarity) >= 0 && i < colors.size()) image->color = colors[i];
}

bool HasParts(const std::optional<Clothing::ClothingComboDescriptor>& d) { return d && !d->clothingParts.empty(); }

}  // namespace

void ClothingSlot::Describe(TypeBuilder& t) {
  t.Field("centerTransform", &ClothingSlot::centerTransform)
      .Field("clothingParentTransform", &ClothingSlot::clothingParentTransform)
      .Field("scalerTransform", &ClothingSlot::scalerTransform)
      .Field("leftLimit", &ClothingSlot::leftLimit)
      .Field("rightLimit", &ClothingSlot::rightLimit)
      .Field("bottomLimit", &ClothingSlot::bottomLimit)
      .Field("topLimit", &ClothingSlot::topLimit)
      .Field("rarityColors", &ClothingSlot::rarityColors)
      .Field("backgroundImage", &ClothingSlot::backgroundImage)
      .Field("comparisonCenterTransform", &ClothingSlot::comparisonCenterTransform)
      .Field("comparisonClothingParentTransform", &ClothingSlot::comparisonClothingParentTransform)
      .Field("comparisonScalerTransform", &ClothingSlot::comparisonScalerTransform)
      .Field("comparisonLeftLimit", &ClothingSlot::comparisonLeftLimit)
      .Field("comparisonRightLimit", &ClothingSlot::comparisonRightLimit)
      .Field("comparisonBottomLimit", &ClothingSlot::comparisonBottomLimit)
      .Field("comparisonTopLimit", &ClothingSlot::comparisonTopLimit)
      .Field("comparisonBackgroundImage", &ClothingSlot::comparisonBackgroundImage)
      .Field("armorStatImages", &ClothingSlot::armorStatImages)
      .Field("speedStatImages", &ClothingSlot::speedStatImages)
      .Field("visibilityStatImages", &ClothingSlot::visibilityStatImages)
      .Field("capacityStatImages", &ClothingSlot::capacityStatImages)
      .Field("healthStatImages", &ClothingSlot::healthStatImages)
      .Field("grenadeStatImages", &ClothingSlot::grenadeStatImages)
      .Field("flash", &ClothingSlot::flash)
      .Field("radialAnimator", &ClothingSlot::radialAnimator);
}

void ClothingSlot::Awake() {
  animator.clear();
  // Animators on inactive children are collected too, so a panel that starts switched off still
  // gets its Active flag.
  for (Animator* a : gameObject().GetComponentsInChildren<Animator>(true)) animator.emplace_back(a);
}

void ClothingSlot::SetActiveOnAnimators(bool active) {
  for (const Ref<Animator>& a : animator)
    if (a) a->SetBool("Active", active);
}

void ClothingSlot::Show(const SlotFitSet& set, const Clothing::ClothingComboDescriptor& combo) {
  // The old models go back first, inactive ones included, so the holder never shows two combos at
  // once.
  if (set.holder)
    for (Clothing* c : set.holder->gameObject().GetComponentsInChildren<Clothing>(true)) c->Recycle();
  std::vector<MeshRenderer*> renderers;
  PrefabFactory* factory = PrefabFactory::Instance();
  for (const Clothing::ClothingDescriptor& part : combo.clothingParts) {
    GameObject* model = factory ? factory->CreateClothingPrefab(part.id) : nullptr;
    if (!model) continue;
    // The next Show finds models to recycle by their Clothing component. One without it would stay
    // in the holder for good, so it goes back to the pool at once, as does any model when there is
    // no holder to mount it on.
    if (!model->GetComponent<Clothing>() || !set.holder) {
      ObjectPoolManager::DestroyPooled(model);
      continue;
    }
    SlotModelFit::Mount(set, model->transform());
    // Collected per new model rather than from the holder, so the fit gets the renderers of this
    // combo's parts. Renderers on inactive children are left out, and this happens before the
    // gender filter below.
    for (MeshRenderer* r : model->GetComponentsInChildren<MeshRenderer>(false)) renderers.push_back(r);
  }
  if (set.holder) {
    // Without a local avatar the male parts are shown.
    bool male = true;
    if (NetworkedPlayer* me = NetworkedPlayer::myPlayer.get()) male = !me->IsFemale();
    // Every part, also one a wearer left switched off before the model came back to the pool.
    for (ClothingPart* p : set.holder->gameObject().GetComponentsInChildren<ClothingPart>(true))
      p->gameObject().SetActive(p->male == male);
  }
  SlotModelFit::Fit(set, renderers, true, true);
  // The half turn comes after the fit, so it is applied on top of whatever the fit did to the
  // scaler.
  if (combo.type == Clothing::Type::BACKPACK && set.scaler)
    set.scaler->SetLocalRotation(Quaternion::Euler(Vector3(0, 180, 0)));
  // Done last, when all parts are mounted, so that models fresh from the pool take the UI layer as
  // well.
  if (set.holder) SlotModelFit::SetLayerRecursively(set.holder->gameObject(), Layers::UI);
}

void ClothingSlot::Populate(const std::optional<Clothing::ClothingComboDescriptor>& withDescriptor) {
  // A missing or empty combo changes nothing: the slot keeps its models, tint and
  // currentDescriptor, and neither flash nor sound is played.
  if (!HasParts(withDescriptor)) return;
  // The trigger is set only in the full state; set at another time it could stay pending and fire
  // later.
  if (radialAnimator && radialAnimator->GetCurrentAnimatorStateInfo(0).IsName("RadialFull"))
    radialAnimator->SetTrigger("Clear");
  if (backgroundImage) backgroundImage->gameObject().SetActive(true);
  // Full strength here; Update fades it out over the following frames.
  if (flash) flash->alpha = 1;
  SoundManager::PlaySound2D(GameSound::Gameplay_Equip_Clothing, 1);
  Show({centerTransform, clothingParentTransform, scalerTransform, leftLimit, rightLimit, bottomLimit, topLimit},
       *withDescriptor);
  Tint(rarityColors, withDescriptor->rarity, backgroundImage.get());
  currentDescriptor = withDescriptor;
}

void ClothingSlot::SetComparison(ClothingPickup* forPickup) {
  if (!forPickup) {
    // The animators are told to close only if a comparison was open. The models stay mounted until
    // the next Show replaces them.
    if (currentComparisonPickup) SetActiveOnAnimators(false);
    currentComparisonPickup.Reset();
    return;
  }
  // A pickup without parts is ignored, and a comparison already open stays as it is.
  if (!HasParts(forPickup->descriptor)) return;
  // Moving straight from one pickup to another leaves the panel open and just swaps its content.
  // This test needs the former pickup, which is why the new one is stored at the very end.
  if (!currentComparisonPickup) SetActiveOnAnimators(true);
  const Clothing::ClothingComboDescriptor& d = *forPickup->descriptor;
  Show({comparisonCenterTransform, comparisonClothingParentTransform, comparisonScalerTransform, comparisonLeftLimit,
        comparisonRightLimit, comparisonBottomLimit, comparisonTopLimit},
       d);
  Tint(rarityColors, d.rarity, comparisonBackgroundImage.get());
  const Clothing::ClothingComboDescriptor* c = currentDescriptor ? &*currentDescriptor : nullptr;
  // Reads one stat of the worn combo through a member pointer, or 0 when nothing is worn. For a
  // pickup with armour 3, a worn armour of 2 compares 2 with 3, and an empty slot compares 0 with
  // 3.
  auto old = [c](auto member) { return c ? static_cast<float>(c->*member) : 0.0f; };
  using D = Clothing::ClothingComboDescriptor;
  SetStatVisual(armorStatImages, old(&D::armorStat), d.armorStat);
  SetStatVisual(speedStatImages, old(&D::speedStat), d.speedStat);
  SetStatVisual(visibilityStatImages, old(&D::visibilityStat), d.visibilityStat);
  SetStatVisual(capacityStatImages, old(&D::capacityStat), d.capacityStat);
  SetStatVisual(healthStatImages, old(&D::healthStat), static_cast<float>(d.healthStat));
  SetStatVisual(grenadeStatImages, old(&D::grenadeStat), static_cast<float>(d.grenadeStat));
  currentComparisonPickup = forPickup;
}

void ClothingSlot::SelectComparedClothing(ClothingPickup* referencePickup) {
  // The request must name the pickup on display; a reference to one that has since been replaced
  // or closed is dropped.
  if (!currentComparisonPickup || currentComparisonPickup.get() != referencePickup) return;
  SlotModelFit::RequestPickUp(*currentComparisonPickup);
}

void ClothingSlot::Update() { SlotModelFit::FadeFlash(flash.get()); }

}  // namespace game
