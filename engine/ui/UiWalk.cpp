#include "engine/ui/detail/UiWalk.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/detail/UiRoles.h"

namespace engine::ui_detail {

namespace {
bool Enabled(Component* c) { return static_cast<Behaviour*>(c)->isActiveAndEnabled(); }

// The object's graphics a draw would draw, unless a Mask there hides them.
void GatherDrawn(GameObject& g, unsigned roles, std::vector<Graphic*>& out) {
  if (roles & kMask)
    for (auto& c : g.components())
      if ((RolesOf(*c) & kMask) && Enabled(c.get()) && !As<Mask>(c.get())->showMaskGraphic) return;
  if (Component* sole = NodeGraphic(g.transform())) {
    auto* graphic = As<Graphic>(sole);
    if (graphic->enabled() && !graphic->destroyPending()) out.push_back(graphic);
    return;
  }
  for (auto& c : g.components()) {
    if (!(RolesOf(*c) & kGraphic)) continue;
    auto* graphic = As<Graphic>(c.get());
    if (graphic->enabled() && !graphic->destroyPending()) out.push_back(graphic);
  }
}

// Lays out the subtree and, when `drawn` is given, gathers the graphics a draw would draw in
// the same pass (laying out never changes what is active, enabled or attached).
void LayoutNode(Transform& t, const Rect& parentRect, std::vector<Graphic*>* drawn) {
  GameObject& g = t.gameObject();
  if (!g.activeInHierarchy()) return;
  RectTransform* rt = AsRect(&t);
  if (rt) rt->SyncWith(parentRect);
  const unsigned roles = NodeRoles(t);
  if (roles & kFitter)
    for (auto& c : g.components())
      if ((RolesOf(*c) & kFitter) && Enabled(c.get())) As<ContentSizeFitter>(c.get())->Apply();
  if (roles & kLayoutGroup)
    for (auto& c : g.components())
      if ((RolesOf(*c) & kLayoutGroup) && Enabled(c.get())) As<LayoutGroup>(c.get())->Apply();
  if (drawn && (roles & kGraphic)) GatherDrawn(g, roles, *drawn);
  const Rect mine = rt ? rt->RectIn(parentRect) : Rect();
  for (Transform* child : t.children()) LayoutNode(*child, mine, drawn);
}

void WalkNode(Transform& t, UiVisit v, const Matrix4x4& parentMatrix, const Rect& parentRect,
              std::vector<UiVisit>& out) {
  GameObject& g = t.gameObject();
  if (!g.activeInHierarchy()) return;
  const Matrix4x4 m = parentMatrix * Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
  RectTransform* rt = AsRect(&t);
  const Rect mine = rt ? rt->RectIn(parentRect) : Rect();
  const unsigned roles = NodeRoles(t);
  if (roles & kGroup)
    for (auto& c : g.components()) {
      if (!(RolesOf(*c) & kGroup)) continue;
      auto* group = As<CanvasGroup>(c.get());
      if (!group->enabled()) continue;
      if (group->ignoreParentGroups) {
        v.alpha = 1;
        v.blocksRaycasts = true;
      }
      v.alpha *= Mathf::Clamp01(group->alpha);
      v.blocksRaycasts = v.blocksRaycasts && group->blocksRaycasts;
    }
  bool masks = false, hideMaskGraphic = false;
  if (roles & (kMask | kRectMask))
    for (auto& c : g.components()) {
      unsigned r = RolesOf(*c);
      if (!(r & (kMask | kRectMask)) || !Enabled(c.get())) continue;
      masks = true;
      if ((r & kMask) && !As<Mask>(c.get())->showMaskGraphic) hideMaskGraphic = true;
    }
  if (roles & kGraphic)
    for (auto& c : g.components()) {
      if (!(RolesOf(*c) & kGraphic)) continue;
      auto* graphic = As<Graphic>(c.get());
      if (!graphic->enabled() || graphic->destroyPending()) continue;
      UiVisit gv = v;
      gv.graphic = graphic;
      gv.localToWorld = m;
      gv.rect = mine;
      gv.drawn = !hideMaskGraphic;
      out.push_back(gv);
    }
  UiVisit cv = v;
  if (masks && rt) {
    Vector2 lo(1e30f, 1e30f), hi(-1e30f, -1e30f);
    const Vector3 corners[4] = {{mine.xMin(), mine.yMin(), 0},
                                {mine.xMin(), mine.yMax(), 0},
                                {mine.xMax(), mine.yMax(), 0},
                                {mine.xMax(), mine.yMin(), 0}};
    for (const Vector3& c : corners) {
      Vector2 p = RectTransformUtility::WorldToScreenPoint(v.camera, m.MultiplyPoint3x4(c));
      lo = Vector2::Min(lo, p);
      hi = Vector2::Max(hi, p);
    }
    if (v.clipped) {
      lo = Vector2::Max(lo, v.clip.min());
      hi = Vector2::Max(lo, Vector2::Min(hi, v.clip.max()));
    }
    cv.clip = Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
    cv.clipped = true;
  }
  for (Transform* child : t.children()) WalkNode(*child, cv, m, mine, out);
}
}  // namespace

void UpdateLayout(std::vector<Graphic*>* drawn) {
  for (Canvas* c : Canvas::RootsInDrawOrder()) {
    c->Drive();
    Transform* parent = c->transform().parent();
    RectTransform* prt = AsRect(parent);
    const bool unseen = c->renderMode == RenderMode::WorldSpace && !c->eventCamera();
    LayoutNode(c->transform(), prt ? prt->rect() : Rect(), unseen ? nullptr : drawn);
  }
}

void WalkGraphics(const std::function<void(const UiVisit&)>& fn) {
  // Gathered first, so what `fn` does to the hierarchy cannot upset the walk.
  std::vector<UiVisit> visits;
  visits.reserve(512);
  for (Canvas* c : Canvas::RootsInDrawOrder()) {
    UiVisit v;
    v.canvas = c;
    v.camera = c->eventCamera();
    if (c->renderMode == RenderMode::WorldSpace && !v.camera) continue;
    Transform& t = c->transform();
    Transform* parent = t.parent();
    RectTransform* prt = AsRect(parent);
    WalkNode(t, v, parent ? parent->localToWorldMatrix() : Matrix4x4::identity, prt ? prt->rect() : Rect(), visits);
  }
  for (const UiVisit& v : visits) fn(v);
}

}  // namespace engine::ui_detail
