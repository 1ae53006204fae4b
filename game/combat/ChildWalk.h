// ChildWalk: visits the components of one type under an object, the object itself first, in the
// same pre-order as GetComponentsInChildren but without building a list at every level (the rig
// walks whole bodies several times while it is built).
#pragma once
#include "engine/scene/GameObject.h"

namespace game {

// `fn(T&)` for each component; stops early when `fn` returns false (a bool-returning fn).
template <class T, class Fn>
bool ForEachInChildren(const engine::GameObject& g, bool includeInactive, Fn&& fn) {
  if (!includeInactive && !g.activeInHierarchy()) return true;
  for (const auto& c : g.components()) {
    T* t = dynamic_cast<T*>(c.get());
    if (!t || c->destroyPending()) continue;
    if constexpr (std::is_same_v<decltype(fn(*t)), bool>) {
      if (!fn(*t)) return false;
    } else {
      fn(*t);
    }
  }
  for (engine::Transform* child : g.transform().children())
    if (!ForEachInChildren<T>(child->gameObject(), includeInactive, fn)) return false;
  return true;
}

}  // namespace game
