// The tutorial arena's registration.
#include "game/progression/tutorial/TutorialArena.h"

#include "engine/scene/TypeBuilder.h"

namespace game {
MF_COMPONENT(TutorialArena);
}  // namespace game
