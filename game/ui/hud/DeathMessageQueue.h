// DeathMessageQueue: the kill feed. Kill and zone-elimination lines wait in order and show one at
// a time, each when the feed's animator is back in its idle state.
#pragma once
#include <deque>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class DeathMessageQueue : public engine::Behaviour {
 public:
  struct KillInfo {
    std::string killerName;
    std::string killeeName;
    bool boundsDeath = false;
  };

  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Text> killerText, killeeText, killedText;
  std::deque<KillInfo> queue;

  // Lines naming nobody are dropped.
  void Enqueue(const std::string& killerName, const std::string& killeeName);
  void EnqueueBoundsDeath(const std::string& playerName);

  void Update() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
