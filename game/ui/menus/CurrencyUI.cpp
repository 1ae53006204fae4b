#include "game/ui/menus/CurrencyUI.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/core/profile/GameController.h"

namespace game {

engine::Ref<CurrencyUI> CurrencyUI::instance_;

void CurrencyUI::Describe(engine::TypeBuilder& t) {
  t.Field("coinsText", &CurrencyUI::coinsText)
      .Field("gemsText", &CurrencyUI::gemsText)
      .Field("lootPanelButton", &CurrencyUI::lootPanelButton)
      .Method("UpdateUI", &CurrencyUI::UpdateUI);
}
MF_COMPONENT(CurrencyUI);

void CurrencyUI::UpdateUI() {
  gameObject().SetActive(true);
  if (coinsText) coinsText->text = std::to_string(GameController::numCoins);
  if (gemsText) gemsText->text = std::to_string(GameController::numGems);
  if (lootPanelButton) lootPanelButton->SetActive(GameController::numCoins < 100);
}

}  // namespace game
