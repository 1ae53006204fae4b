// Object slots: taking one on construction, giving it back (with a new generation) on destruction.
#include "engine/scene/Object.h"

#include "engine/core/Check.h"

namespace engine {

std::vector<ObjectTable::Entry>& ObjectTable::slots() {
  // Slot 0 is the null handle. Never freed: handles are read by objects that outlive every
  // other static at exit.
  static auto* s = new std::vector<Entry>(1);
  return *s;
}

std::vector<std::uint32_t>& ObjectTable::freeSlots() {
  static std::vector<std::uint32_t> f;
  return f;
}

std::size_t ObjectTable::liveCount() { return slots().size() - 1 - freeSlots().size(); }

std::string ObjectTable::AnyLiveTypeName() {
  for (const Entry& e : slots())
    if (e.object) return TypeName(typeid(*e.object));
  return "";
}

void ObjectTable::DeadHandle(const std::type_info& type, bool empty) {
  const std::string name = "Ref<" + TypeName(type) + ">";
  CheckFailed(__FILE__, __LINE__,
              empty ? "empty " + name + " dereferenced" : name + " dereferenced after its object was destroyed");
}

Object::Object() {
  auto& s = ObjectTable::slots();
  auto& f = ObjectTable::freeSlots();
  if (f.empty()) {
    slot_ = static_cast<std::uint32_t>(s.size());
    s.push_back({});
    ObjectTable::table_ = s.data();
    ObjectTable::count_ = s.size();
  } else {
    slot_ = f.back();
    f.pop_back();
  }
  s[slot_].object = this;
  generation_ = s[slot_].generation;
}

Object::~Object() {
  auto& e = ObjectTable::slots()[slot_];
  e.object = nullptr;
  if (++e.generation == 0) e.generation = 1;
  ObjectTable::freeSlots().push_back(slot_);
}

}  // namespace engine
