// AIPlayer: the bot avatar, a room object of the master client. This holds what the avatar
// relies on: a bot is told from a human by its id, keeps a display name, hides itself at
// creation and never takes the HUD's avatar handle; its decisions and movement are still to come.
#pragma once
#include <string>

#include "game/combat/avatar/NetworkedPlayer.h"

namespace game {

class AIPlayer : public NetworkedPlayer {
 public:
  static void Describe(engine::TypeBuilder& t) { NetworkedPlayer::Describe(t); }

  std::string fakeName;

  void Awake() override;
  // Calls of the avatar's loadout and death; the bot's decisions that answer them are still to come.
  void PauseFiring() {}
  void DoDie() {}

 protected:
  bool IsBot() const override { return true; }
  void TakeSetupName(const std::string& name) override { fakeName = name; }
};

}  // namespace game
