/*
 * Colours single swatches by number in two separate rows. Both setters share Tint, which checks
 * the number and then the image reference: in a row of four, 0 to 3 are valid, while -1, 4 or an
 * unassigned image changes nothing.
 */
#include "game/progression/wardrobe/SwatchManager.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"

namespace game {

using namespace engine;

MF_COMPONENT(SwatchManager);

namespace {
void Tint(const std::vector<Ref<Image>>& row, int colNum, const Color& color) {
  if (colNum < 0 || colNum >= static_cast<int>(row.size())) return;
  if (Image* image = row[static_cast<std::size_t>(colNum)].get()) image->color = color;
}
}  // namespace

void SwatchManager::Describe(TypeBuilder& t) {
  t.Field("headColors", &SwatchManager::headColors)
      .Field("bodyColors", &SwatchManager::bodyColors)
      .Field("headHighlight", &SwatchManager::headHighlight)
      .Field("bodyHighlight", &SwatchManager::bodyHighlight);
}

void SwatchManager::SetHeadColor(int colNum, const Color& color) { Tint(headColors, colNum, color); }

void SwatchManager::SetBodyColor(int colNum, const Color& color) { Tint(bodyColors, colNum, color); }

}  // namespace game
