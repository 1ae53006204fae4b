/*
 * Alternates the animator's Swipe flag: Wait clears it, sleeps a random time and sets it, and
 * Update, seeing it set, starts the next Wait.
 */
#include "game/ui/text/UISheen.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(UISheen);

void UISheen::Describe(TypeBuilder& t) { t.Field("anim", &UISheen::anim); }

void UISheen::OnEnable() {
  startTime = Random::Range(1.0f, 3.0f);
  StartCoroutine(Wait());
}

void UISheen::Update() {
  if (anim && anim->GetBool("Swipe")) StartCoroutine(Wait());
}

Routine UISheen::Wait() {
  if (anim) anim->SetBool("Swipe", false);
  // The first wait is 2 to 6 seconds, later ones 1 to 3, since startTime is then 0.
  co_await RealSeconds{Random::Range(startTime + 1, startTime + 3)};
  startTime = 0;
  if (anim) anim->SetBool("Swipe", true);
}

}  // namespace game
