// The minimap picture's material hand-over.
#include "game/ui/hud/MinimapImage.h"

#include "engine/scene/TypeBuilder.h"
#include "game/ui/hud/MiniMap.h"

namespace game {

MF_COMPONENT(MinimapImage);

void MinimapImage::Describe(engine::TypeBuilder& t) { engine::Image::Describe(t); }

engine::MaterialPtr MinimapImage::GetModifiedMaterial(engine::MaterialPtr baseMaterial) {
  engine::MaterialPtr m = engine::Image::GetModifiedMaterial(std::move(baseMaterial));
  // The zone values must go to the material the base class returns, which need not be the one
  // passed in. Before a minimap has woken there is nobody to hand it to.
  if (MiniMap* map = MiniMap::Instance()) map->RegisterMinimapMaterial(m);
  return m;
}

}  // namespace game
