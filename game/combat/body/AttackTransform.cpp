/*
 * Registers the attack marker component and exposes its priority as a described field.
 */
#include "game/combat/body/AttackTransform.h"

#include "engine/scene/TypeBuilder.h"

namespace game {

MF_COMPONENT(AttackTransform);

void AttackTransform::Describe(engine::TypeBuilder& t) { t.Field("priority", &AttackTransform::priority); }

}  // namespace game
