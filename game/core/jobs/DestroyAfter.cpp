/*
 * Removes the component's object after a delay, with the pooled flag choosing between the shared
 * pool and plain destruction.
 */
#include "game/core/jobs/DestroyAfter.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/jobs/ObjectPoolManager.h"

namespace game {

using namespace engine;

MF_COMPONENT(DestroyAfter);

void DestroyAfter::Describe(TypeBuilder& t) {
  t.Field("after", &DestroyAfter::after).Field("pooled", &DestroyAfter::pooled);
}

void DestroyAfter::Start() {
  if (pooled) {
    // The wait runs on the pool manager, so it goes on even if this object is deactivated first.
    ObjectPoolManager::DestroyPooled(&gameObject(), after);
  } else {
    Object::Destroy(&gameObject(), after);
  }
}

Routine DestroyAfter::WaitThenDestroy(float waitTime) {
  co_await Seconds{waitTime};
  // Runs before the object is pooled or destroyed, so an override can still use it.
  PreDestroy();
  if (pooled) {
    ObjectPoolManager::DestroyPooled(&gameObject());
  } else {
    Object::Destroy(&gameObject());
  }
}

}  // namespace game
