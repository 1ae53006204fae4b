/*
 * Runs a radial meter as a coroutine that sets the fill to elapsed time over duration each frame
 * and ends at full, whether time ran out or the local avatar is missing or dead.
 */
#include "game/ui/hud/SpecialButton.h"

#include "engine/core/Time.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "game/combat/avatar/NetworkedPlayer.h"

namespace game {

using namespace engine;

MF_COMPONENT(SpecialButton);

void SpecialButton::Describe(TypeBuilder& t) {
  t.Field("radialImage", &SpecialButton::radialImage).Method("OnPress", &SpecialButton::OnPress);
}

void SpecialButton::OnEnable() {
  if (radialImage) radialImage->SetFillAmount(1);
}

void SpecialButton::StartFill(float duration) {
  // Fill uses the image before its own first check, so it relies on this test.
  if (radialImage && radialImage->fillAmount() < 1) StartCoroutine(Fill(duration));
}

Routine SpecialButton::Fill(float duration) {
  float elapsed = 0;
  radialImage->SetFillAmount(0);
  // A duration of 0 or less skips the loop, so nothing is divided by it.
  while (radialImage && elapsed < duration) {
    NetworkedPlayer* me = NetworkedPlayer::myPlayer.get();
    if (!me || !me->IsAlive()) break;
    radialImage->SetFillAmount(elapsed / duration);
    co_await NextFrame{};
    elapsed += Time::deltaTime;
  }
  if (radialImage) radialImage->SetFillAmount(1);
}

}  // namespace game
