// MessageQueue: the HUD banner. Messages wait in order and show one at a time for their
// duration, each when the banner's animator is back in its idle state.
#pragma once
#include <deque>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class MessageQueue : public engine::Behaviour {
 public:
  struct Message {
    std::string text;
    float duration = 0;
  };

  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Text> text;
  std::deque<Message> queue;

  // Empty texts and durations not above 0 are dropped.
  void Enqueue(const std::string& messageText, float messageDuration);

  void Update() override;
  static void Describe(engine::TypeBuilder& t);

 private:
  engine::Routine Show(Message m);
};

}  // namespace game
