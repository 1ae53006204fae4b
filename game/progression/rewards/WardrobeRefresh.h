// WardrobeRefresh: what a crate tells the locker after it changes the wardrobe: the stand figure
// dressed again, and the clothing lists of the prize's type emptied and, when shown, rebuilt.
#pragma once
#include "game/progression/wardrobe/ClothingType.h"

namespace game {

struct WardrobeRefresh {
  static void RepopulateStand();
  static void RebuildClothingLists(ClothingType type);
};

}  // namespace game
