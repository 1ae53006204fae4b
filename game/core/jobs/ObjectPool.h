// ObjectPool: the queue of inactive instances of one template, waiting under the pool's object.
#pragma once
#include <cstddef>
#include <deque>
#include <functional>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TemplateRef.h"

namespace engine {
class GameObject;
}

namespace game {

class ObjectPool : public engine::Behaviour {
 public:
  // The oldest queued instance, re-activated with all its children and with its own
  // behaviours' Start run again; or a new instance at the scene root when none is queued.
  // `handOut` sees the object before any of its behaviours starts again.
  engine::GameObject* Instantiate(const engine::Vector3& position, const engine::Quaternion& rotation,
                                  const std::function<void(engine::GameObject&)>& handOut = {});
  // Deactivates the object (its own flag), parents it under the pool and queues it.
  void Recycle(engine::GameObject& obj);

  const engine::TemplateRef& Prefab() const { return prefab; }
  void SetPrefab(engine::TemplateRef p) { prefab = std::move(p); }
  // Queued instances (ones destroyed by others while queued no longer count).
  std::size_t Count() const;

 private:
  engine::TemplateRef prefab;
  std::deque<engine::Ref<engine::GameObject>> pool;
};

}  // namespace game
