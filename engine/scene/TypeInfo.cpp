/*
 * Keeps one table per class for the whole program, found by type or by name. Register only stores
 * a describer callback; the first Get for a type creates its TypeInfo, runs the describer on it
 * and drops the callback. Both Find overloads end in Get, so a lookup may be what builds the
 * table.
 */
#include "engine/scene/TypeInfo.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {
struct Registry {
  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType;
  std::unordered_map<std::type_index, TypeRegistry::Describer> pending;
  std::map<std::string, std::type_index, std::less<>> byName;
};
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  auto it = std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& f) { return f.name == n; });
  return it == fields.end() ? nullptr : &*it;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
  auto it = std::find_if(methods.begin(), methods.end(), [&](const MethodInfo& m) { return m.name == n; });
  return it == methods.end() ? nullptr : &*it;
}

bool TypeRegistry::Register(std::string name, std::type_index type, Describer describe) {
  auto& r = registry();
  r.byName.emplace(std::move(name), type);
  r.pending[type] = std::move(describe);
  return true;
}

TypeInfo& TypeRegistry::Get(std::type_index type) {
  auto& r = registry();
  auto it = r.byType.find(type);
  if (it != r.byType.end()) return *it->second;
  auto info = std::make_unique<TypeInfo>();
  info->type = type;
  info->index = static_cast<std::uint32_t>(r.byType.size());
  info->name = type.name();
  TypeInfo& ref = *info;
  // Stored before it is described, so a describer that asks for its own type finds this entry
  // instead of recursing. The map holds a pointer, so ref survives a rehash.
  r.byType.emplace(type, std::move(info));
  auto p = r.pending.find(type);
  if (p != r.pending.end()) {
    // Moved out and erased before the call, because a describer may call Get for its base and so
    // change pending.
    auto describe = std::move(p->second);
    r.pending.erase(p);
    describe(ref);
  }
  return ref;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
  auto& r = registry();
  // Get would create an entry for an unknown type, so those are turned away first.
  if (!r.byType.count(type) && !r.pending.count(type)) return nullptr;
  return &Get(type);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto& r = registry();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : &Get(it->second);
}

std::vector<std::string> TypeRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [n, t] : registry().byName) out.push_back(n);
  return out;
}

}  // namespace engine
