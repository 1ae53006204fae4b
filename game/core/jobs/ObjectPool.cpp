/*
 * Hands out instances of one template, reusing the one that has waited longest and building a new
 * one when the queue runs dry. Recycle switches an object off and queues it; Instantiate takes it
 * from the front, places it, switches it on, lets the caller record it and then replays Start.
 * Recycle counts on its caller to queue an object once, which ObjectPoolManager ensures with its
 * queued flag.
 */
#include "game/core/jobs/ObjectPool.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(ObjectPool);

namespace {
// Sets each descendant's own flag, so children that were hidden during the last use come back on
// as well.
void ActivateDescendants(Transform& t) {
  for (Transform* child : t.children()) {
    child->gameObject().SetActive(true);
    ActivateDescendants(*child);
  }
}
}  // namespace

GameObject* ObjectPool::Instantiate(const Vector3& position, const Quaternion& rotation,
                                    const std::function<void(GameObject&)>& handOut) {
  while (!pool.empty()) {
    GameObject* obj = pool.front().get();
    pool.pop_front();
    if (!obj || obj->destroyPending()) continue;  // destroyed by someone else while it waited
    obj->transform().SetParent(nullptr);
    obj->transform().SetPositionAndRotation(position, rotation);
    // Children first, while the root is still inactive, so every OnEnable comes in one wave.
    ActivateDescendants(obj->transform());
    obj->SetActive(true);
    if (handOut) handOut(*obj);
    for (Behaviour* b : obj->GetComponents<Behaviour>()) b->RunStartAgain();
    return obj;
  }
  GameObject* made = engine::Instantiate(prefab, position, rotation);
  // A fresh instance is recorded too, but skips RunStartAgain, which only a reused one needs.
  if (made && handOut) handOut(*made);
  return made;
}

void ObjectPool::Recycle(GameObject& obj) {
  obj.SetActive(false);
  obj.transform().SetParent(&transform());
  pool.push_back(Ref<GameObject>(obj));
}

std::size_t ObjectPool::Count() const {
  return static_cast<std::size_t>(
      std::count_if(pool.begin(), pool.end(), [](const Ref<GameObject>& r) { return r && !r->destroyPending(); }));
}

}  // namespace game
