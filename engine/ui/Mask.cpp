/*
 * Exposes one field each of Mask and GraphicRaycaster to the type builder, under the member's own
 * name.
 */
#include "engine/ui/Mask.h"

#include "engine/scene/TypeBuilder.h"

namespace engine {

MF_COMPONENT(Mask);
MF_COMPONENT(RectMask2D);
MF_COMPONENT(GraphicRaycaster);

void Mask::Describe(TypeBuilder& t) { t.Field("showMaskGraphic", &Mask::showMaskGraphic); }

void GraphicRaycaster::Describe(TypeBuilder& t) {
  t.Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
}

}  // namespace engine
