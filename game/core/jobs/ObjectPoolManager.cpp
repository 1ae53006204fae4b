/*
 * Routes the creation and return of pooled objects through one manager that is made on demand.
 * Creating finds or builds the template's pool and writes a record for the instance: its pool, a
 * hand-out count and a cleared queued flag. Returning reads that record to find the way back, and
 * a delayed return also compares the count to see whether the object has changed hands. Records
 * therefore stay in place while an object is queued.
 */
#include "game/core/jobs/ObjectPoolManager.h"

#include "engine/core/StringUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"

namespace game {

using namespace engine;

MF_COMPONENT(ObjectPoolManager);

Ref<ObjectPoolManager> ObjectPoolManager::instance;

void ObjectPoolManager::Describe(TypeBuilder& t) {
  t.Field("debug", &ObjectPoolManager::debug).Field("debugGuiRect", &ObjectPoolManager::debugGuiRect);
}

void ObjectPoolManager::Awake() {
  prefab2pool.clear();
  instance2pool.clear();
  poolOrder.clear();
}

void ObjectPoolManager::OnApplicationQuit() { instance.Reset(); }

ObjectPoolManager* ObjectPoolManager::Instance() {
  // A manager that is gone or about to be destroyed is passed over, so new pools are not attached
  // to a dying object.
  if (ObjectPoolManager* live = instance.get(); live && !live->destroyPending()) return live;
  ObjectPoolManager* found = FindObjectOfType<ObjectPoolManager>();
  if (!found) found = GameObject::Create("ObjectPoolManager")->AddComponent<ObjectPoolManager>();
  instance = found;
  return found;
}

GameObject* ObjectPoolManager::CreatePooled(const TemplateRef& prefab, const Vector3& position,
                                            const Quaternion& rotation) {
  return Instance()->InternalCreate(prefab, position, rotation);
}

void ObjectPoolManager::DestroyPooled(GameObject* obj) { Instance()->InternalDestroy(obj); }

void ObjectPoolManager::DestroyPooled(GameObject* obj, float delay) { Instance()->InternalDestroy(obj, delay); }

ObjectPool* ObjectPoolManager::PoolOf(const TemplateRef& prefab) const {
  // The key is the template's address, so different references to the same template share one
  // pool.
  auto it = prefab2pool.find(prefab.get());
  return it == prefab2pool.end() ? nullptr : it->second.get();
}

ObjectPool* ObjectPoolManager::CreatePool(const TemplateRef& prefab) {
  GameObject* holder = GameObject::Create(prefab->name + " Pool");
  // Holders sit under the manager and queued instances under their holder, so the whole hierarchy
  // hangs from one object.
  holder->transform().SetParent(&transform());
  ObjectPool* pool = holder->AddComponent<ObjectPool>();
  pool->SetPrefab(prefab);
  prefab2pool[prefab.get()] = Ref<ObjectPool>(pool);
  poolOrder.push_back(prefab);
  return pool;
}

GameObject* ObjectPoolManager::InternalCreate(const TemplateRef& prefab, const Vector3& position,
                                              const Quaternion& rotation) {
  if (!prefab) return nullptr;
  ObjectPool* pool = PoolOf(prefab);
  if (!pool) pool = CreatePool(prefab);
  // Stamped before the reused object's behaviours start again, so a return they ask for at
  // once belongs to this hand-out.
  return pool->Instantiate(position, rotation, [this, pool](GameObject& obj) {
    // A new instance gets a record with count 0, so its first hand-out makes it 1 and its first
    // reuse 2.
    Handout& h = instance2pool[Ref<GameObject>(obj).key()];
    h.pool = Ref<ObjectPool>(pool);
    h.handOuts += 1;
    h.queued = false;
  });
}

void ObjectPoolManager::InternalDestroy(GameObject* obj) {
  if (!obj || obj->destroyPending()) return;
  auto it = instance2pool.find(Ref<GameObject>(obj).key());
  // No record means the object did not come from a pool; a record can also outlive its pool. Both
  // cases end in plain destruction.
  ObjectPool* pool = it == instance2pool.end() ? nullptr : it->second.pool.get();
  if (!pool || pool->destroyPending()) {
    Object::Destroy(obj);
    return;
  }
  if (it->second.queued) return;  // returned twice: it is waiting already
  // Set before Recycle, so a second request raised while the object is being deactivated stops at
  // the check above.
  it->second.queued = true;
  pool->Recycle(*obj);
}

void ObjectPoolManager::InternalDestroy(GameObject* obj, float delay) {
  if (!obj) return;
  auto it = instance2pool.find(Ref<GameObject>(obj).key());
  // 0 marks an object without a record, since real hand-outs count from 1.
  const std::uint32_t handOuts = it == instance2pool.end() ? 0 : it->second.handOuts;
  // A Ref is passed on instead of the pointer, because the object may be destroyed during the
  // wait.
  StartCoroutine(DestroyLater(Ref<GameObject>(obj), handOuts, delay));
}

Routine ObjectPoolManager::DestroyLater(Ref<GameObject> obj, std::uint32_t handOuts, float delay) {
  co_await Seconds{delay};
  GameObject* live = obj.get();
  if (!live) co_return;
  // Example: a 5 second return is asked for at hand-out 1, the object goes back early and is
  // reused at second 3 as hand-out 2. At second 5 the counts differ, 2 against 1, and the new use
  // is left alone.
  auto it = instance2pool.find(obj.key());
  // Handed out again since this return was asked for: the new holder owns it now.
  if (it != instance2pool.end() && it->second.handOuts != handOuts) co_return;
  InternalDestroy(live);
}

void ObjectPoolManager::Purge() {
  // The pools are copied out first because the maps are emptied before anything is destroyed.
  // Instances still in use lose their record, so a later return destroys them.
  std::vector<Ref<ObjectPool>> pools;
  for (const TemplateRef& t : poolOrder)
    if (auto it = prefab2pool.find(t.get()); it != prefab2pool.end()) pools.push_back(it->second);
  prefab2pool.clear();
  instance2pool.clear();
  poolOrder.clear();
  for (auto& p : pools)
    if (ObjectPool* pool = p.get()) Object::Destroy(&pool->gameObject());
}

std::vector<std::string> ObjectPoolManager::OverlayLines() const {
  std::vector<std::string> lines{Str("Pools: ", prefab2pool.size())};
  // Walks poolOrder and not the map, whose order is unspecified, so the lines keep their places.
  for (const TemplateRef& t : poolOrder)
    if (ObjectPool* pool = PoolOf(t)) lines.push_back(Str(t->name, ": ", pool->Count()));
  return lines;
}

}  // namespace game
