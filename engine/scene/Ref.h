// Ref<T>: a weak, generational handle to a scene object; it reads empty once the object is gone.
#pragma once
#include <cstddef>
#include <functional>
#include <type_traits>
#include <typeinfo>

#include "engine/scene/Object.h"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {
    if (object) {
      slot_ = object->slot();
      generation_ = object->generation();
    }
  }
  Ref(T& object) : Ref(&object) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : slot_(other.slot()), generation_(other.generation()) {}

  T* get() const { return static_cast<T*>(ObjectTable::Get(slot_, generation_)); }
  // Reaching through a handle whose object is gone stops the program, naming the type.
  T* operator->() const { return live(); }
  T& operator*() const { return *live(); }
  explicit operator bool() const { return get() != nullptr; }

  // Two handles are equal when they name the same object, alive or not.
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return key() == o.key();
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }

  // Identity of the handle itself (not of liveness), for maps keyed by object.
  std::uint64_t key() const { return (std::uint64_t(generation_) << 32) | slot_; }
  std::uint32_t slot() const { return slot_; }
  std::uint32_t generation() const { return generation_; }
  void Reset() { slot_ = generation_ = 0; }

 private:
  T* live() const {
    T* object = get();
    if (!object) [[unlikely]]
      ObjectTable::DeadHandle(typeid(T), slot_ == 0);
    return object;
  }

  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
  return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
  std::size_t operator()(const engine::Ref<T>& r) const { return std::hash<std::uint64_t>()(r.key()); }
};
