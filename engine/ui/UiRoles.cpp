/*
 * Works out which UI roles a component or node has, as bits, and caches them to spare repeated
 * casts and scans. A component's roles are kept on its TypeInfo, a node's on its RectTransform
 * until gRolesEpoch changes.
 */
#include "engine/ui/detail/UiRoles.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui_detail {

unsigned RolesOf(const Component& c) {
  const TypeInfo& type = c.type();
  // UINT32_MAX means not yet asked; 0 is a valid answer, a type with no UI role.
  if (type.uiRoles != UINT32_MAX) return type.uiRoles;
  const Component* p = &c;
  unsigned r = 0;
  if (dynamic_cast<const RectTransform*>(p)) r |= kRect;
  if (dynamic_cast<const Graphic*>(p)) r |= kGraphic;
  if (dynamic_cast<const CanvasGroup*>(p)) r |= kGroup;
  if (dynamic_cast<const Mask*>(p)) r |= kMask;
  if (dynamic_cast<const RectMask2D*>(p)) r |= kRectMask;
  if (dynamic_cast<const LayoutGroup*>(p)) r |= kLayoutGroup;
  if (dynamic_cast<const ContentSizeFitter*>(p)) r |= kFitter;
  if (dynamic_cast<const Canvas*>(p)) r |= kCanvas;
  type.uiRoles = r;
  return r;
}

unsigned NodeRoles(const Transform& t) {
  const RectTransform* rt = AsRect(&t);
  if (rt && rt->nodeRolesEpoch_ == gRolesEpoch) return rt->nodeRoles_;
  unsigned r = 0;
  Component* graphic = nullptr;
  int graphics = 0;
  for (auto& c : t.gameObject().components()) {
    const unsigned roles = RolesOf(*c);
    // Remembers the first graphic only; with two or more, nodeGraphic_ ends up null and a caller
    // has to scan the components.
    if ((roles & kGraphic) && graphics++ == 0) graphic = c.get();
    r |= roles;
  }
  if (rt) {
    rt->nodeRoles_ = r;
    rt->nodeGraphic_ = graphics == 1 ? graphic : nullptr;
    rt->nodeRolesEpoch_ = gRolesEpoch;
  }
  return r;
}

Component* NodeGraphic(const Transform& t) {
  const RectTransform* rt = AsRect(&t);
  if (!rt) return nullptr;
  // Called for its side effect: it refreshes nodeGraphic_ if the epoch has moved on.
  NodeRoles(t);
  return rt->nodeGraphic_;
}

RectTransform* AsRect(const Transform* t) {
  if (!t || !(RolesOf(*t) & kRect)) return nullptr;
  // The static cast holds because kRect is set only where the dynamic cast succeeded.
  return static_cast<RectTransform*>(const_cast<Transform*>(t));
}

}  // namespace engine::ui_detail
