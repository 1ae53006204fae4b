/*
 * Runs three independent steps in a fixed order, each skipped when its singleton is absent. The
 * bar is shown through its first child, so a bar without children is left alone.
 */
#include "game/progression/wardrobe/WardrobeCalls.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/ui/portraits/SoldierStand.h"
#include "game/ui/menus/CurrencyUI.h"
#include "game/ui/menus/MenuCharacter.h"

namespace game::WardrobeCalls {

void AfterWornChange() {
  if (SoldierStand* stand = SoldierStand::Instance()) stand->Repopulate();
  if (CurrencyUI* bar = CurrencyUI::Instance())
    if (bar->transform().childCount() > 0) bar->transform().GetChild(0)->gameObject().SetActive(true);
  if (MenuCharacter* locker = MenuCharacter::Instance()) locker->CheckDoTutorial();
}

}  // namespace game::WardrobeCalls
