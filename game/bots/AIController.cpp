// The bot controller's least behaviour: targeting by who hit the bot.
#include "game/bots/AIController.h"

#include "engine/core/Time.h"
#include "engine/scene/TypeBuilder.h"
#include "game/bots/AIPlayer.h"
#include "game/combat/avatar/NetworkedPlayer.h"

namespace game {

// Registers the component's fields and picks a target from hits, with Hit handing the choice to
// SetTarget.
MF_COMPONENT(AIController);

void AIController::Describe(engine::TypeBuilder& t) {
  t.Field("aiPlayer", &AIController::aiPlayer)
      .Field("targetMask", &AIController::targetMask)
      .Field("pickupsMask", &AIController::pickupsMask);
}

void AIController::SetTarget(NetworkedPlayer* newTarget, bool) { target = newTarget; }

// The time is stamped even for an unknown hitter; a bot that already has a target keeps it.
void AIController::Hit(NetworkedPlayer* hitter) {
  lastHit = engine::Time::time;
  if (hitter && !target) SetTarget(hitter, false);
}

}  // namespace game
