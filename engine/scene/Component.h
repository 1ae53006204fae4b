// Component: what attaches to a GameObject. Behaviour: a component with the engine's hooks.
#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;
class Transform;
class TypeInfo;
class TypeBuilder;
class Collider;
struct Collision;

class Component : public Object {
 public:
  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const TypeInfo& type() const { return *type_; }
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  const TypeInfo* type_ = nullptr;
};

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}

  // The first step runs now; the routine stops when this object is deactivated or destroyed.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(Coroutine c) { RoutineScheduler::Stop(c); }
  void StopAllCoroutines();
  // Asks for Start to run once more before the next Update (the object pool's reuse).
  void RunStartAgain();
  bool started() const { return started_; }

 private:
  friend class GameObject;
  friend class World;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool onEnableCalled_ = false;  // between an OnEnable and its OnDisable
  std::size_t listIndex_ = 0;    // place in the world's update list
  std::uint8_t hooks_ = 0xff;    // which per-frame hooks the class overrides (BehaviourHooks)
};

// Per-frame hooks a class overrides, found at compile time so the frame skips the rest.
namespace BehaviourHooks {
inline constexpr std::uint8_t Update = 1, FixedUpdate = 2, LateUpdate = 4;
template <class T>
constexpr std::uint8_t Of() {
  if constexpr (!std::is_base_of_v<Behaviour, T>) {
    return 0;
  } else {
    std::uint8_t h = 0;
    if (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) h |= Update;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) h |= FixedUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) h |= LateUpdate;
    return h;
  }
}
}  // namespace BehaviourHooks

}  // namespace engine
