/*
 * Registers the component, whose whole behaviour is inline in its header.
 */
#include "game/ui/text/GraphicIgnoreRaycast.h"

#include "engine/scene/TypeBuilder.h"

namespace game {

MF_COMPONENT(GraphicIgnoreRaycast);

}  // namespace game
