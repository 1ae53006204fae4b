// The recording receiver of animation events.
#include "engine/scene/TypeBuilder.h"
#include "tests/engine/anim/AnimFixture.h"

namespace engine::testing {

MF_COMPONENT(EventSink);

void EventSink::Describe(TypeBuilder& t) {
  t.Method("End", &EventSink::End).Method("Step", &EventSink::Step).Method("Take", &EventSink::Take);
  t.Method("PlayFootStep", &EventSink::PlayFootStep)
      .Method("ResetPickup", &EventSink::ResetPickup)
      .Method("PlayHealingSound", &EventSink::PlayHealingSound)
      .Method("Landed", &EventSink::Landed);
}

void EventSink::Record(std::string what) {
  // Both lists grow together, so times[i] belongs to calls[i]. The time is that of layer 0, even
  // when the event came from a clip on another layer, and -1 marks an object without an Animator.
  calls.push_back(std::move(what));
  auto* a = GetComponent<Animator>();
  times.push_back(a ? a->GetCurrentAnimatorStateInfo(0).normalizedTime : -1);
}

}  // namespace engine::testing
