#include "game/progression/rewards/WardrobeRefresh.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

#if __has_include("game/ui/portraits/SoldierStand.h")
#include "game/ui/portraits/SoldierStand.h"
#define MF_HAS_SOLDIER_STAND 1
#endif
#if __has_include("game/progression/wardrobe/ClothingPanel.h")
#include "game/progression/wardrobe/ClothingPanel.h"
#define MF_HAS_CLOTHING_PANEL 1
#endif

namespace game {

void WardrobeRefresh::RepopulateStand() {
#ifdef MF_HAS_SOLDIER_STAND
  if (SoldierStand* stand = SoldierStand::Instance()) stand->Repopulate();
#endif
}

void WardrobeRefresh::RebuildClothingLists([[maybe_unused]] ClothingType type) {
#ifdef MF_HAS_CLOTHING_PANEL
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
#endif
}

}  // namespace game
