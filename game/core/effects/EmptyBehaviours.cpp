/*
 * Registers four component types that add no fields or behaviour of their own.
 */
#include "game/core/effects/EmptyBehaviours.h"

#include "engine/scene/TypeBuilder.h"

namespace game {

MF_COMPONENT(ShadowsOffForAmazon);
MF_COMPONENT(VersionMessage);
MF_COMPONENT(script);
MF_COMPONENT(eve);

}  // namespace game
