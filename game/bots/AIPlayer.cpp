// The bot avatar's creation step.
#include "game/bots/AIPlayer.h"

#include "engine/net/NetworkView.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/weapons/FireEffect.h"

namespace game {

MF_COMPONENT(AIPlayer);

void AIPlayer::Awake() {
  modifiedRunSpeed = runSpeed;
  defaultLocalScale = transform().localScale();
  // The master client simulates a bot, so its shots hit there only.
  if (fireEffect) {
    fireEffect->shooter = this;
    engine::NetworkView* v = networkView();
    fireEffect->isAuthority = v && v->isMine();
  }
  Hide();
}

}  // namespace game
