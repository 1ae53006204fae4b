// GameObject: a named node of the scene with a tag, a layer, an active flag, a Transform and
// its components. Created through World or Instantiate; owned by the World.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/Variant.h"

namespace engine {

class GameObject final : public Object {
 public:
  ~GameObject() override;

  // A new active object at the root of the current scene.
  static GameObject* Create(std::string name = "GameObject");
  // The first active object of that name (a path "a/b" walks from a root); nullptr if none.
  static GameObject* Find(std::string_view nameOrPath);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  std::string name;
  std::string tag = "Untagged";

  int layer() const { return layer_; }
  void SetLayer(int layer) {
    if ((layer & 31) == layer_) return;
    layer_ = layer & 31;
    ++layerChanges_;
  }
  // Counts the layer changes of every object, for whatever groups objects by layer.
  static std::uint64_t layerChanges() { return layerChanges_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);
  bool CompareTag(std::string_view t) const { return tag == t; }
  // -1 once kept across scene loads; otherwise the scene that created it.
  int sceneHandle() const { return scene_; }

  Transform& transform() const { return *transform_; }

  template <class T>
  T* AddComponent();
  Component* AddComponent(const TypeInfo& type);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Bumped whenever any object gains or loses a component: a cache of what objects carry holds
  // while it stays.
  static std::uint64_t componentsStamp() { return componentsCounter_; }

  // Calls the operation of that name on every behaviour of this object that declares it.
  // Returns how many received it.
  int SendMessage(std::string_view method, const Variant& arg = {});

 private:
  friend class World;
  friend class Transform;
  GameObject() = default;
  void Attach(std::unique_ptr<Component> c, const TypeInfo& type);
  void ReplaceTransform(std::unique_ptr<Transform> t, const TypeInfo& type);
  void UpdateActiveInHierarchy(bool parentActive);
  // The flag and every component's copy of it.
  void SetActiveInHierarchy(bool value) {
    activeInHierarchy_ = value;
    for (auto& c : components_) c->ownerActive_ = value;
  }
  // The component as a T, or null: one dynamic cast per class of component, remembered after.
  template <class T>
  static T* CastTo(Component* c);
  // By the index of a component class's table: -1 not asked yet, 0 not a T, 1 a T.
  template <class T>
  static inline std::vector<std::int8_t> knownCasts_;
  // Whether component k is already known not to be a T, so the search need not read it.
  template <class T>
  bool KnownNotA(std::size_t k) const;

  static inline std::uint64_t layerChanges_ = 0;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  int scene_ = 0;
  std::size_t objectIndex_ = 0;  // place in the world's creation-order list
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  // The class table index of each component, in step with components_: a search by class
  // passes over those known not to match without reading them.
  std::vector<std::uint32_t> componentTypes_;
  static inline std::uint64_t componentsCounter_ = 1;
};

template <class T>
T* GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>);
  const TypeInfo& type = TypeRegistry::Get(typeid(T));
  auto c = std::make_unique<T>();
  T* raw = c.get();
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    raw->hooks_ = BehaviourHooks::Of<T>();
    raw->isBehaviour_ = true;
  }
  if constexpr (std::is_base_of_v<Transform, T>) {
    ReplaceTransform(std::move(c), type);
  } else {
    Attach(std::move(c), type);
  }
  return raw;
}

template <class T>
T* GameObject::CastTo(Component* c) {
  if constexpr (!std::is_base_of_v<Component, T>) {
    return dynamic_cast<T*>(c);
  } else {
    std::vector<std::int8_t>& known = knownCasts_<T>;
    const TypeInfo* type = c->type_;
    if (!type) return dynamic_cast<T*>(c);
    const std::size_t i = type->index;
    if (i < known.size() && known[i] >= 0) return known[i] ? static_cast<T*>(c) : nullptr;
    T* t = dynamic_cast<T*>(c);
    if (known.size() <= i) known.resize(i + 1, -1);
    known[i] = t ? 1 : 0;
    return t;
  }
}

template <class T>
bool GameObject::KnownNotA(std::size_t k) const {
  if constexpr (std::is_base_of_v<Component, T>) {
    const std::vector<std::int8_t>& known = knownCasts_<T>;
    const std::uint32_t i = componentTypes_[k];
    return i < known.size() && known[i] == 0;
  }
  return false;
}

template <class T>
T* GameObject::GetComponent() const {
  const std::size_t n = components_.size();
  for (std::size_t k = 0; k < n; ++k) {
    if (KnownNotA<T>(k)) continue;
    Component* c = components_[k].get();
    if (auto* t = CastTo<T>(c); t && !c->destroyPending()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  const std::size_t n = components_.size();
  for (std::size_t k = 0; k < n; ++k) {
    if (KnownNotA<T>(k)) continue;
    Component* c = components_[k].get();
    if (auto* t = CastTo<T>(c); t && !c->destroyPending()) out.push_back(t);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_->children())
    if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* child : transform_->children()) {
    auto sub = child->gameObject().GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    const GameObject& g = t->gameObject();
    if (!includeInactive && !g.activeInHierarchy()) continue;
    if (T* c = g.GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine
