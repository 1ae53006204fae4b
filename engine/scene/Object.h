// The root of everything that lives in a scene, and the slot table behind generational handles.
#pragma once
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  std::uint32_t slot() const { return slot_; }
  std::uint32_t generation() const { return generation_; }
  // True once Destroy was asked for; the object still reads as alive until the end of the frame.
  bool destroyPending() const { return destroyPending_; }

  // A GameObject goes with its children and components, a component alone; at the end of the
  // frame, or `delay` seconds of scaled time later.
  static void Destroy(Object* object, float delay = 0);
  static void DestroyImmediate(Object* object);
  // Keeps the object's root across scene loads.
  static void DontDestroyOnLoad(Object* object);

 protected:
  Object();

 private:
  friend class World;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
  bool destroyPending_ = false;
};

// Slots are reused; the generation tells a handle whether its slot still holds its object.
class ObjectTable {
 public:
  static Object* Get(std::uint32_t slot, std::uint32_t generation) {
    if (slot == 0 || slot >= count_) return nullptr;
    const Entry& e = table_[slot];
    return e.generation == generation ? e.object : nullptr;
  }
  static std::size_t liveCount();
  // The type of one object still alive, "" when none is: for reports of what was left behind.
  static std::string AnyLiveTypeName();
  [[noreturn]] static void DeadHandle(const std::type_info& type, bool empty);

 private:
  friend class Object;
  struct Entry {
    Object* object = nullptr;
    std::uint32_t generation = 1;
  };
  static std::vector<Entry>& slots();
  static std::vector<std::uint32_t>& freeSlots();
  // The table as Get reads it, without a call: set wherever the table grows.
  static inline const Entry* table_ = nullptr;
  static inline std::size_t count_ = 0;
};

}  // namespace engine
