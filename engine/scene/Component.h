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
  Transform& transform() const { return *transform_; }
  const TypeInfo& type() const { return *type_; }
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;
  // This component as a behaviour, without a dynamic cast; nullptr when it is none.
  class Behaviour* AsBehaviour() const;
  // A small tag an engine module gives its own component classes, so that walks over every
  // component of moved objects find them without a dynamic cast (0: untagged; the physics
  // module's colliders 1 and bodies 2).
  std::uint8_t moduleTag() const { return moduleTag_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

 protected:
  Component() = default;
  explicit Component(std::uint8_t moduleTag) : moduleTag_(moduleTag) {}

 private:
  friend class GameObject;
  friend class World;
  friend class Behaviour;
  GameObject* gameObject_ = nullptr;
  Transform* transform_ = nullptr;  // the owner's, kept here so that reaching it reads no other object
  const TypeInfo* type_ = nullptr;
  bool isBehaviour_ = false;  // set where the component is added, knowing its class
  std::uint8_t moduleTag_ = 0;
  bool ownerActive_ = true;  // the owner's activeInHierarchy, kept in step by the owner
};

class Behaviour : public Component {
 public:
  Behaviour() = default;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const { return enabled_ && !destroyPending() && ownerActive_; }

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
  // Whether the class overrides one of the BehaviourHooks (all of them when unknown).
  bool Overrides(std::uint8_t hook) const { return (hooks_ & hook) != 0; }

 protected:
  explicit Behaviour(std::uint8_t moduleTag) : Component(moduleTag) {}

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

inline Behaviour* Component::AsBehaviour() const {
  return isBehaviour_ ? static_cast<Behaviour*>(const_cast<Component*>(this)) : nullptr;
}

// Per-frame hooks a class overrides, found at compile time so the frame skips the rest.
namespace BehaviourHooks {
inline constexpr std::uint8_t Update = 1, FixedUpdate = 2, LateUpdate = 4;
// Contact callbacks, so that physics hands each contact only to the behaviours that take it.
inline constexpr std::uint8_t TriggerEnter = 8, TriggerStay = 16, TriggerExit = 32, CollisionEnter = 64;
template <class T>
constexpr std::uint8_t Of() {
  if constexpr (!std::is_base_of_v<Behaviour, T>) {
    return 0;
  } else {
    std::uint8_t h = 0;
    if (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) h |= Update;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) h |= FixedUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) h |= LateUpdate;
    if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Behaviour::*)(Collider&)>) h |= TriggerEnter;
    if (!std::is_same_v<decltype(&T::OnTriggerStay), void (Behaviour::*)(Collider&)>) h |= TriggerStay;
    if (!std::is_same_v<decltype(&T::OnTriggerExit), void (Behaviour::*)(Collider&)>) h |= TriggerExit;
    if (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Behaviour::*)(const Collision&)>) h |= CollisionEnter;
    return h;
  }
}
}  // namespace BehaviourHooks

}  // namespace engine
