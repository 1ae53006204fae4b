// AIPlayer: the bot avatar, a room object of the master client. This holds its least life: it
// is created with a bot name and a spawn point, announces its scoreboard row, registers with the
// match at its first frame, spawns when the match spawns everyone and then stands, can be
// removed by the match and tells the match when it goes; its decisions and movement are still to come.
#pragma once
#include <string>

#include "game/combat/avatar/NetworkedPlayer.h"

namespace game {

class AIPlayer : public NetworkedPlayer {
 public:
  static void Describe(engine::TypeBuilder& t);
  static constexpr const char* botTemplatePath = "Prefabs/AIPlayer";

  std::string fakeName;

  // Master client only (null elsewhere); `start` changes nothing.
  static NetworkedPlayer* Create(bool start);

  // Calls of the avatar's loadout and death; the bot's decisions that answer them are still to come.
  void PauseFiring() {}
  void DoDie() {}

  // Remote call: the master client destroys the bot for the whole room.
  void Remove();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 protected:
  bool IsBot() const override { return true; }
  void TakeSetupName(const std::string& name) override { fakeName = name; }
};

}  // namespace game
