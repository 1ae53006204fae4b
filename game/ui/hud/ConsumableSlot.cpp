/*
 * Carries the shared behaviour of a HUD slot for countable items, leaving the subclass to say
 * whether there is room and how one is used. Populate tracks the carried count,
 * SetPickupComparison opens and closes the panel and remembers its pickup, and Request acts only
 * on that remembered pickup.
 */
#include "game/ui/hud/ConsumableSlot.h"

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/sound/SoundManager.h"
#include "game/match/loot/WorldPickup.h"
#include "game/ui/hud/SlotModelFit.h"

namespace game {

using namespace engine;

void ConsumableSlot::DescribeSlot(TypeBuilder& t) {
  t.Field("radialAnimator", &ConsumableSlot::radialAnimator)
      .Field("cooldownAnimator", &ConsumableSlot::cooldownAnimator);
}

void ConsumableSlot::Awake() {
  animator.clear();
  for (Animator* a : gameObject().GetComponentsInChildren<Animator>(true)) animator.emplace_back(a);
}

void ConsumableSlot::Populate(int count) {
  if (radialAnimator && radialAnimator->GetCurrentAnimatorStateInfo(0).IsName("RadialFull"))
    radialAnimator->SetTrigger("Clear");
  // A rise from 1 to 2 plays the sound, a drop from 2 to 1 does not. lastCount starts at 0, so a
  // first call with a positive count is heard too.
  if (count > 0 && lastCount < count) SoundManager::PlaySound2D(GameSound::Gameplay_Equip_Weapon, 1);
  lastCount = count;
}

void ConsumableSlot::SetPickupComparison(WorldPickup* forPickup) {
  if (forPickup) {
    for (const Ref<Animator>& a : animator)
      if (a && !a->GetBool("Active")) a->SetBool("Active", true);
  } else if (comparedPickup_) {
    for (const Ref<Animator>& a : animator)
      if (a) a->SetBool("Active", false);
  }
  comparedPickup_ = forPickup;
}

void ConsumableSlot::Use() {
  NetworkedPlayer* me = NetworkedPlayer::myPlayer.get();
  // A missing avatar and a refused use both end in the error cue below.
  if (me && UseOn(*me)) {
    if (cooldownAnimator) cooldownAnimator->SetTrigger("Press");
    return;
  }
  // The error animation waits for the idle state so it cannot interrupt a running cooldown; the
  // sound plays regardless.
  if (cooldownAnimator && cooldownAnimator->GetCurrentAnimatorStateInfo(0).IsName("CooldownIdle"))
    cooldownAnimator->SetTrigger("Error");
  SoundManager::PlaySound2D(GameSound::Menu_Error, 1);
}

void ConsumableSlot::Request(WorldPickup* referencePickup) {
  if (!comparedPickup_ || comparedPickup_.get() != referencePickup) return;
  NetworkedPlayer* me = SlotModelFit::LocalAvatar();
  if (!me || !HasRoom(*me)) return;
  SlotModelFit::RequestPickUp(*comparedPickup_);
}

}  // namespace game
