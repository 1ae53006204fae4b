// What a component is to the UI (a rectangle, a graphic, a group, a mask...), worked out once per
// component class: the UI walks test every component of every node each frame, and a cached
// answer costs far less than the casts it replaces. Engine-internal.
#pragma once
#include "engine/scene/Component.h"

namespace engine {
class RectTransform;
class Graphic;
}  // namespace engine

namespace engine::ui_detail {

enum Role : unsigned {
  kRect = 1u << 0,
  kGraphic = 1u << 1,
  kGroup = 1u << 2,
  kMask = 1u << 3,
  kRectMask = 1u << 4,
  kLayoutGroup = 1u << 5,
  kFitter = 1u << 6,
  kCanvas = 1u << 7,
};

unsigned RolesOf(const Component& c);
// The union of the roles of the object's components (remembered on a RectTransform until a
// component with a role is made or destroyed).
unsigned NodeRoles(const Transform& t);
// The object's graphic when it has exactly one (and a RectTransform), else nullptr.
Component* NodeGraphic(const Transform& t);

// A cast for a component whose class has that role (classes derive from Component singly).
template <class T>
T* As(Component* c) {
  return static_cast<T*>(c);
}

RectTransform* AsRect(const Transform* t);

}  // namespace engine::ui_detail
