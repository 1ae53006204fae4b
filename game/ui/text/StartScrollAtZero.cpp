/*
 * When enabled with animateIn set, throws the view's normalised position out to 5 on both axes and
 * lowers it by 20 a second, about a quarter of a second in all, until one axis passes 0 and both
 * are pinned there.
 */
#include "game/ui/text/StartScrollAtZero.h"

#include "engine/core/Time.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/ScrollRect.h"

namespace game {

using namespace engine;

MF_COMPONENT(StartScrollAtZero);

void StartScrollAtZero::Describe(TypeBuilder& t) { t.Field("animateIn", &StartScrollAtZero::animateIn); }

void StartScrollAtZero::OnEnable() {
  sr = GetComponent<ScrollRect>();
  if (sr && animateIn) StartCoroutine(SlideIn());
}

Routine StartScrollAtZero::SlideIn() {
  sr->SetHorizontalNormalizedPosition(5);
  sr->SetVerticalNormalizedPosition(5);
  while (true) {
    co_await EndOfFrame{};
    // The view may have gone during the wait.
    if (!sr) co_return;
    const float h = sr->horizontalNormalizedPosition(), v = sr->verticalNormalizedPosition();
    if (h < 0 || v < 0) {
      sr->SetHorizontalNormalizedPosition(0);
      sr->SetVerticalNormalizedPosition(0);
      co_return;
    }
    sr->SetHorizontalNormalizedPosition(h - 20 * Time::deltaTime);
    sr->SetVerticalNormalizedPosition(v - 20 * Time::deltaTime);
  }
}

}  // namespace game
