// The per-class table of a component: its name, how to add it, its authored fields and the
// operations that messages and animation events may call by name.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/json/Value.h"
#include "engine/scene/Variant.h"

namespace engine {

class Component;
class GameObject;
class LoadContext;
class SaveContext;

struct FieldInfo {
  std::string name;
  // Fills the field from authored data; false (with the reason in `error`) when it can't.
  std::function<bool(Component&, const Json&, LoadContext&, std::string& error)> read;
  std::function<Json(const Component&, SaveContext&)> write;
};

struct MethodInfo {
  std::string name;
  std::function<void(Component&, const Variant&)> call;
};

class TypeInfo {
 public:
  std::string name;
  std::type_index type = typeid(void);
  std::uint32_t index = 0;  // dense, in order of first use: for per-class caches
  bool isBehaviour = false;
  std::function<Component*(GameObject&)> add;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // The UI's roles for the class (ui_detail::RolesOf), worked out on first use: its walks ask for
  // every component of every node each frame.
  mutable std::uint32_t uiRoles = UINT32_MAX;

  const FieldInfo* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n) const;

  // Other modules keep their own per-class tables here (the room client's remote calls).
  template <class E>
  E& Extension() {
    auto& slot = extensions_[typeid(E)];
    if (!slot) slot = std::make_shared<E>();
    return *static_cast<E*>(slot.get());
  }
  template <class E>
  const E* FindExtension() const {
    auto it = extensions_.find(typeid(E));
    return it == extensions_.end() ? nullptr : static_cast<const E*>(it->second.get());
  }

 private:
  std::map<std::type_index, std::shared_ptr<void>> extensions_;
};

// Every component class registers here by name (MF_COMPONENT); tables are built on first use,
// after static initialisation, so a class may build on its base's table in any file order.
class TypeRegistry {
 public:
  using Describer = std::function<void(TypeInfo&)>;
  static bool Register(std::string name, std::type_index type, Describer describe);
  static const TypeInfo* Find(std::string_view name);
  static const TypeInfo* Find(std::type_index type);
  static TypeInfo& Get(std::type_index type);  // registered or not (code-only classes)
  static std::vector<std::string> Names();
};

}  // namespace engine
