// The tutorial controller's registration.
#include "game/progression/tutorial/TutorialManager.h"

#include "engine/scene/TypeBuilder.h"

namespace game {
MF_COMPONENT(TutorialManager);
}  // namespace game
