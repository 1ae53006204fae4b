/*
 * Each enable starts a countdown that ends by switching the whole object off, ready for the next
 * enable.
 */
#include "game/core/jobs/HideAfter.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(HideAfter);

void HideAfter::Describe(TypeBuilder& t) { t.Field("after", &HideAfter::after); }

// The delay is read here, so a change during a countdown counts from the next enable.
void HideAfter::OnEnable() { StartCoroutine(WaitThenHide(after)); }

Routine HideAfter::WaitThenHide(float waitTime) {
  co_await Seconds{waitTime};
  gameObject().SetActive(false);
}

}  // namespace game
