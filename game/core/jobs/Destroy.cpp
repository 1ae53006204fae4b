/*
 * Requests destruction of the whole object, not just this component, from Awake.
 */
#include "game/core/jobs/Destroy.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

MF_COMPONENT(Destroy);

void Destroy::Awake() { engine::Object::Destroy(&gameObject()); }

}  // namespace game
