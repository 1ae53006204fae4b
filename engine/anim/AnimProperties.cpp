// The property registry and the built-in transform and activity properties.
#include "engine/anim/AnimProperties.h"

#include <map>
#include <memory>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// Keeps one map from property name to a getter and setter, filled by Register and read by Find.
// The built-in transform and active properties enter it from a static initialiser. The map is a
// local static, so it is constructed at the first Register call, whichever .cpp file's initialiser
// runs first.
std::map<std::string, std::unique_ptr<AnimProperty>, std::less<>>& Table() {
  static std::map<std::string, std::unique_ptr<AnimProperty>, std::less<>> t;
  return t;
}

using VecGet = Vector3 (Transform::*)() const;
using VecSet = void (Transform::*)(const Vector3&);

// Makes three properties from one vector accessor pair: base "localScale" with axis 1 becomes
// "localScale.y".
void RegisterVector(const std::string& base, VecGet get, VecSet set, AnimProperty::Part part) {
  for (int axis = 0; axis < 3; ++axis) {
    AnimProperty p;
    p.part = part;
    p.axis = axis;
    p.get = [get, axis](GameObject& g, float& out) {
      out = (g.transform().*get)()[axis];
      return true;
    };
    p.set = [get, set, axis](GameObject& g, float v) {
      // The whole vector is read back first, so writing one axis keeps the other two.
      Vector3 cur = (g.transform().*get)();
      cur[axis] = v;
      (g.transform().*set)(cur);
    };
    AnimProperties::Register(base + "." + "xyz"[axis], std::move(p));
  }
}

[[maybe_unused]] const bool builtIns = [] {
  RegisterVector("localPosition", &Transform::localPosition, &Transform::SetLocalPosition,
                 AnimProperty::Part::LocalPosition);
  RegisterVector("localScale", &Transform::localScale, &Transform::SetLocalScale, AnimProperty::Part::LocalScale);
  RegisterVector("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles,
                 AnimProperty::Part::Other);
  AnimProperty active;
  active.get = [](GameObject& g, float& out) {
    out = g.activeSelf() ? 1.0f : 0.0f;
    return true;
  };
  // The threshold gives blended values a meaning: 0.4 switches the object off, 0.6 on.
  active.set = [](GameObject& g, float v) { g.SetActive(v > 0.5f); };
  AnimProperties::Register("active", std::move(active));
  return true;
}();

}  // namespace

// Registering a name again destroys the earlier property, so pointers Find gave out for it go
// stale.
bool AnimProperties::Register(std::string name, AnimProperty property) {
  Table()[std::move(name)] = std::make_unique<AnimProperty>(std::move(property));
  return true;
}

const AnimProperty* AnimProperties::Find(std::string_view name) {
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : it->second.get();
}

std::vector<std::string> AnimProperties::Names() {
  std::vector<std::string> out;
  for (auto& [n, p] : Table()) out.push_back(n);
  return out;
}

}  // namespace engine
