/*
 * Registers two separate component types whose Start does the same thing: hand their own object to
 * DontDestroyOnLoad.
 */
#include "game/core/jobs/DontDestroy.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

MF_COMPONENT(DontDestroy);
MF_COMPONENT(DontDest);

void DontDestroy::Start() { engine::Object::DontDestroyOnLoad(&gameObject()); }

void DontDest::Start() { engine::Object::DontDestroyOnLoad(&gameObject()); }

}  // namespace game
