// AIController: a bot's decision maker on the bot's own object. Here at its least: it holds the
// bot's target and masks, hears who hit the bot and when it died, and can kill its jobs.
#pragma once
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class AIPlayer;
class NetworkedPlayer;
class WorldPickup;

class AIController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::Ref<AIPlayer> aiPlayer;
  std::int32_t targetMask = 0;
  std::int32_t pickupsMask = 0;
  engine::Ref<NetworkedPlayer> target;
  engine::Ref<WorldPickup> targetPickup;
  float lastHit = 0;

  void SetTarget(NetworkedPlayer* newTarget, bool force);
  void ClearTarget() { SetTarget(nullptr, false); }
  // The avatar reports each hit it took with the avatar that dealt it (none when unknown).
  void Hit(NetworkedPlayer* hitter);
  // The avatar's aim has been broken for too long.
  void Berzerk() {}
  void Die() { dead_ = true; }
  void KillAllJobs() {}
  bool dead() const { return dead_; }

 private:
  bool dead_ = false;
};

}  // namespace game
