// The banner's queue and its show routine.
#include "game/ui/hud/MessageQueue.h"

#include "engine/anim/Animator.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"

namespace game {

using namespace engine;

MF_COMPONENT(MessageQueue);

void MessageQueue::Describe(TypeBuilder& t) {
  t.Field("animator", &MessageQueue::animator).Field("text", &MessageQueue::text);
}

void MessageQueue::Enqueue(const std::string& messageText, float messageDuration) {
  // Written as a negated test so that a NaN duration is dropped too; `<= 0` would let it through.
  if (messageText.empty() || !(messageDuration > 0)) return;
  queue.push_back({messageText, messageDuration});
}

void MessageQueue::Update() {
  if (queue.empty() || !animator) return;
  // Messages stay queued while layer 0 is in another state, and at most one leaves per call.
  if (!animator->GetCurrentAnimatorStateInfo(0).IsName("MessageIdle")) return;
  Message m = std::move(queue.front());
  queue.pop_front();
  StartCoroutine(Show(std::move(m)));
}

// Takes the message by value: the coroutine outlives the queue entry and still needs the duration
// after its first suspension.
Routine MessageQueue::Show(Message m) {
  if (text) text->text = m.text;
  if (animator) animator->SetTrigger("On");
  co_await Seconds{m.duration};
  if (animator) animator->SetTrigger("Off");
}

}  // namespace game
