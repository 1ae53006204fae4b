/*
 * Forwards name and tag queries to the owning GameObject and tracks when a Behaviour goes live,
 * meaning enabled, awoken and active in the hierarchy. SetEnabled compares that state before and
 * after the change, and tells World only when it differs.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(std::string_view t) const { return gameObject_->tag == t; }

void Behaviour::SetEnabled(bool value) {
  if (value == enabled_) return;
  bool wasLive = enabled_ && awoken_ && gameObject().activeInHierarchy();
  enabled_ = value;
  transform().MarkUiChanged();
  bool isLive = enabled_ && awoken_ && gameObject().activeInHierarchy();
  if (!wasLive && isLive) World::Activated(*this);
  if (wasLive && !isLive) World::Deactivated(*this);
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
  if (!gameObject().activeInHierarchy() || destroyPending()) return {};
  // The routine is filed under this behaviour's Ref key, the same key StopAllCoroutines hands to
  // StopOwner.
  return RoutineScheduler::Start(std::move(routine), Ref<Behaviour>(this).key());
}

void Behaviour::StopAllCoroutines() { RoutineScheduler::StopOwner(Ref<Behaviour>(this).key()); }

void Behaviour::RunStartAgain() {
  if (!isActiveAndEnabled() || !awoken_) {
    started_ = false;
    return;
  }
  started_ = true;
  Start();
}

}  // namespace engine
