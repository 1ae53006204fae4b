/*
 * Brings the locker's views in line with a changed wardrobe, through the stand figure and the
 * clothing lists of one type.
 */
#include "game/progression/rewards/WardrobeRefresh.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/progression/wardrobe/ClothingPanel.h"
#include "game/ui/portraits/SoldierStand.h"

namespace game {

void WardrobeRefresh::RepopulateStand() {
  if (SoldierStand* stand = SoldierStand::Instance()) stand->Repopulate();
}

void WardrobeRefresh::RebuildClothingLists(ClothingType type) {
  // The search includes inactive lists, so a hidden one does not keep its old entries.
  for (ClothingPanel* list : engine::FindObjectsOfType<ClothingPanel>(true)) {
    if (list->clothingType != type) continue;
    list->Depopulate();
    // A shown list builds itself again when it is enabled.
    engine::GameObject& g = list->gameObject();
    if (g.activeInHierarchy()) {
      g.SetActive(false);
      g.SetActive(true);
    }
  }
}

}  // namespace game
