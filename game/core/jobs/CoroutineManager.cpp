/*
 * Keeps one host in a static reference and replaces it on request when it is gone.
 */
#include "game/core/jobs/CoroutineManager.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"

namespace game {

using namespace engine;

MF_COMPONENT(CoroutineManager);

Ref<CoroutineManager> CoroutineManager::_instance;

CoroutineManager* CoroutineManager::instance() {
  // A host awaiting destruction still resolves, but routines started on it would end with it, so
  // it is passed over.
  if (CoroutineManager* live = _instance.get(); live && !live->destroyPending()) return live;
  CoroutineManager* found = FindObjectOfType<CoroutineManager>();
  if (!found) found = GameObject::Create("CoroutineManager")->AddComponent<CoroutineManager>();
  _instance = found;
  return found;
}

void CoroutineManager::onApplicationQuit() { _instance.Reset(); }

}  // namespace game
