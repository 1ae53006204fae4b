// The bot avatar's creation step.
#include "game/bots/AIPlayer.h"

#include "engine/scene/TypeBuilder.h"

namespace game {

MF_COMPONENT(AIPlayer);

void AIPlayer::Awake() {
  modifiedRunSpeed = runSpeed;
  defaultLocalScale = transform().localScale();
  Hide();
}

}  // namespace game
