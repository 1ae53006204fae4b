// The patrol loop's authored data.
#include "game/bots/AIWanderLoop.h"

#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

MF_COMPONENT(AIWanderLoop);

void AIWanderLoop::Describe(engine::TypeBuilder& t) { t.Field("nodes", &AIWanderLoop::nodes); }

}  // namespace game
