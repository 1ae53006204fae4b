/*
 * Decides, each time the panel is enabled, whether its two crate buttons can be pressed. The
 * catalogue is asked for locked items that a crate may give, blue standing for uncommon and purple
 * for rare.
 */
#include "game/progression/rewards/PremiumPrizePanel.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "game/core/catalogue/PrefabFactory.h"

namespace game {

using namespace engine;

MF_COMPONENT(PremiumPrizePanel);

void PremiumPrizePanel::Describe(TypeBuilder& t) {
  t.Field("blueButton", &PremiumPrizePanel::blueButton)
      .Field("blueDisabled", &PremiumPrizePanel::blueDisabled)
      .Field("purpleButton", &PremiumPrizePanel::purpleButton)
      .Field("purpleDisabled", &PremiumPrizePanel::purpleDisabled);
}

void PremiumPrizePanel::OnEnable() {
  const PrefabFactory* factory = PrefabFactory::Instance();
  auto offer = [](const Ref<Button>& button, const Ref<GameObject>& overlay, bool available) {
    if (button) button->SetEnabled(available);
    if (overlay) overlay->SetActive(!available);
  };
  // Button and overlay get opposite states; without a catalogue both offers are off.
  offer(blueButton, blueDisabled, factory && factory->AnyBluesLocked());
  offer(purpleButton, purpleDisabled, factory && factory->AnyPurplesLocked());
}

}  // namespace game
