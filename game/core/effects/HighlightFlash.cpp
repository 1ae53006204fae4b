/*
 * Each activation starts its own timed hide through OnEnable, whereas Start hides the object at
 * once, which also ends a wait already begun.
 */
#include "game/core/effects/HighlightFlash.h"

#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(HighlightFlash);

void HighlightFlash::Describe(TypeBuilder& t) { t.Field("waitTime", &HighlightFlash::waitTime); }

void HighlightFlash::Start() { gameObject().SetActive(false); }

void HighlightFlash::OnEnable() { StartCoroutine(HoldOn()); }

Routine HighlightFlash::HoldOn() {
  co_await Seconds{waitTime};
  gameObject().SetActive(false);
}

}  // namespace game
