/*
 * Registers the component; its active-state test is inline in the header.
 */
#include "game/ui/text/IgnoreUiRaycastWhenInactive.h"

#include "engine/scene/TypeBuilder.h"

namespace game {

MF_COMPONENT(IgnoreUiRaycastWhenInactive);

}  // namespace game
