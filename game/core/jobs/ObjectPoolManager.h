// ObjectPoolManager: one ObjectPool per template, found or created on first use in the current
// scene. Returning an instance that is already queued, or a delayed return of an instance that
// was handed out again since the return was asked for, is ignored.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector3.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TemplateRef.h"
#include "game/core/jobs/ObjectPool.h"

namespace engine {
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class ObjectPoolManager : public engine::Behaviour {
 public:
  static ObjectPoolManager* Instance();

  static engine::GameObject* CreatePooled(const engine::TemplateRef& prefab, const engine::Vector3& position,
                                          const engine::Quaternion& rotation);
  // Back to its pool at once, or destroyed when no pool knows it; null is ignored.
  static void DestroyPooled(engine::GameObject* obj);
  // The same after `delay` seconds of scaled time (a routine of the manager: Purge keeps it,
  // a scene load ends it).
  static void DestroyPooled(engine::GameObject* obj, float delay);

  // Forgets every pool and destroys the pool objects with their queued instances.
  void Purge();

  // What the debug overlay shows: "Pools: N", then "<template>: <queued>" per pool.
  std::vector<std::string> OverlayLines() const;
  std::size_t PoolCount() const { return prefab2pool.size(); }
  ObjectPool* PoolOf(const engine::TemplateRef& prefab) const;

  bool debug = false;
  engine::Rect debugGuiRect{5, 200, 160, 400};

  static void Describe(engine::TypeBuilder& t);
  void Awake() override;
  void OnApplicationQuit() override;

 private:
  struct Handout {
    engine::Ref<ObjectPool> pool;
    std::uint32_t handOuts = 0;  // how often the pool handed it out; stamps delayed returns
    bool queued = false;
  };

  engine::GameObject* InternalCreate(const engine::TemplateRef& prefab, const engine::Vector3& position,
                                     const engine::Quaternion& rotation);
  void InternalDestroy(engine::GameObject* obj);
  void InternalDestroy(engine::GameObject* obj, float delay);
  ObjectPool* CreatePool(const engine::TemplateRef& prefab);
  engine::Routine DestroyLater(engine::Ref<engine::GameObject> obj, std::uint32_t handOuts, float delay);

  static engine::Ref<ObjectPoolManager> instance;
  std::unordered_map<const void*, engine::Ref<ObjectPool>> prefab2pool;
  std::vector<engine::TemplateRef> poolOrder;                // templates in pool creation order (overlay)
  std::unordered_map<std::uint64_t, Handout> instance2pool;  // by the instance's handle key
};

}  // namespace game
