// World: every live GameObject in creation order, the lifecycle phases of a frame, destruction
// at the end of the frame, and loading scenes.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

class World {
 public:
  // Phases of one frame, in the order the frame loop calls them.
  static void StartPhase();
  static void FixedUpdatePhase();
  static void UpdatePhase();
  static void LateUpdatePhase();
  // Due delayed destroys, the destroy queue, then a requested scene load.
  static void EndOfFramePhase();

  static void BroadcastApplicationQuit();
  static void BroadcastApplicationPause(bool paused);
  static void BroadcastApplicationFocus(bool focused);

  static GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // All objects in creation order; an entry is null while a destroy is being carried out.
  static const std::vector<std::unique_ptr<GameObject>>& objects() { return objects_; }
  static std::vector<GameObject*> Roots();
  static std::size_t objectCount() { return objects_.size(); }

  // Creation in bulk (scene and template loads): components added inside a load are woken
  // (Awake, OnEnable) only when the load ends, after every field and reference is filled.
  static void BeginLoad();
  static void EndLoad(const std::vector<GameObject*>& roots);
  static bool loading() { return loadDepth_ > 0; }
  // How many phases are walking the behaviours now: 0 between phases (the frame loop checks it).
  static int phaseDepth() { return iterating_; }

  static void Destroy(Object* object, float delay);
  static void DestroyImmediate(Object* object);
  static void DontDestroyOnLoad(Object* object);

  static int activeSceneHandle() { return activeScene_; }
  static void RequestSceneLoad(std::function<void()> load);
  static bool sceneLoadPending() { return static_cast<bool>(pendingLoad_); }
  static void BeginScene() { ++activeScene_; }

  // Destroys everything, kept objects too (tests, quitting).
  static void Clear();

 private:
  friend class GameObject;
  friend class Behaviour;
  static void RegisterBehaviour(Behaviour* b);
  static void Wake(Behaviour& b);
  static void Activated(Behaviour& b);    // became active and enabled
  static void Deactivated(Behaviour& b);  // stopped being active and enabled
  static void QueueStart(Behaviour& b);
  static void MarkForDestroy(GameObject& g);
  static void DestroyNow(GameObject& g);
  static void DestroyComponentNow(Component& c);
  static void Compact();

  static std::vector<std::unique_ptr<GameObject>> objects_;
  struct Slot {
    Behaviour* behaviour;
    std::uint8_t hooks;  // copied here so the frame reads one contiguous array
  };
  template <std::uint8_t Hook, class Call>
  static void RunHook(Call call);
  static std::vector<Slot> behaviours_;
  // Per hook (Update, FixedUpdate, LateUpdate), the rising places in behaviours_ of the slots
  // that take it: most behaviours take none, so a phase skips them without reading them.
  static std::vector<std::uint32_t> hookSlots_[3];
  static void RebuildHookSlots();
  static std::vector<Ref<Behaviour>> startQueue_;
  static std::vector<Object*> destroyQueue_;
  struct Delayed {
    Ref<Object> object;
    double due;
  };
  static std::vector<Delayed> delayed_;
  static std::function<void()> pendingLoad_;
  static int loadDepth_;
  static int activeScene_;
  static bool needsCompact_;
  static int iterating_;  // > 0 while a phase walks the behaviour list by index
};

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  for (auto& g : World::objects()) {
    if (!g || g->destroyPending() || (!includeInactive && !g->activeInHierarchy())) continue;
    if (T* t = g->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (auto& g : World::objects()) {
    if (!g || g->destroyPending() || (!includeInactive && !g->activeInHierarchy())) continue;
    for (T* t : g->GetComponents<T>()) out.push_back(t);
  }
  return out;
}

}  // namespace engine
