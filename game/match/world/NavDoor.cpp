// The door marker's authored data.
#include "game/match/world/NavDoor.h"

#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

MF_COMPONENT(NavDoor);

void NavDoor::Describe(engine::TypeBuilder& t) { t.Field("startTransform", &NavDoor::startTransform); }

}  // namespace game
