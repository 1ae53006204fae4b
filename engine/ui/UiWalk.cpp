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

namespace engine::ui_detail {

namespace {
void LayoutNode(Transform& t) {
  GameObject& g = t.gameObject();
  if (!g.activeInHierarchy()) return;
  if (auto* rt = dynamic_cast<RectTransform*>(&t)) rt->Sync();
  for (auto& c : g.components()) {
    if (auto* f = dynamic_cast<ContentSizeFitter*>(c.get()); f && f->isActiveAndEnabled()) f->Apply();
  }
  for (auto& c : g.components()) {
    if (auto* l = dynamic_cast<LayoutGroup*>(c.get()); l && l->isActiveAndEnabled()) l->Apply();
  }
  for (Transform* child : t.children()) LayoutNode(*child);
}

void WalkNode(Transform& t, UiVisit v, const std::function<void(const UiVisit&)>& fn) {
  GameObject& g = t.gameObject();
  if (!g.activeInHierarchy()) return;
  for (auto& c : g.components()) {
    auto* group = dynamic_cast<CanvasGroup*>(c.get());
    if (!group || !group->enabled()) continue;
    if (group->ignoreParentGroups) {
      v.alpha = 1;
      v.blocksRaycasts = true;
    }
    v.alpha *= Mathf::Clamp01(group->alpha);
    v.blocksRaycasts = v.blocksRaycasts && group->blocksRaycasts;
  }
  const bool masks = [&] {
    for (auto& c : g.components())
      if (auto* m = dynamic_cast<Mask*>(c.get()); m && m->isActiveAndEnabled()) return true;
      else if (auto* r = dynamic_cast<RectMask2D*>(c.get()); r && r->isActiveAndEnabled()) return true;
    return false;
  }();
  Rect clipForChildren = v.clip;
  bool clippedChildren = v.clipped;
  if (masks) {
    if (auto* rt = dynamic_cast<RectTransform*>(&t)) {
      Rect r = RectTransformUtility::ScreenRect(*rt, v.camera);
      if (v.clipped) {
        float x0 = std::max(r.xMin(), v.clip.xMin()), y0 = std::max(r.yMin(), v.clip.yMin());
        float x1 = std::min(r.xMax(), v.clip.xMax()), y1 = std::min(r.yMax(), v.clip.yMax());
        r = Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
      }
      clipForChildren = r;
      clippedChildren = true;
    }
  }
  for (auto& c : g.components()) {
    auto* graphic = dynamic_cast<Graphic*>(c.get());
    if (!graphic || !graphic->enabled() || graphic->destroyPending()) continue;
    UiVisit gv = v;
    gv.graphic = graphic;
    if (auto* m = g.GetComponent<Mask>(); m && m->isActiveAndEnabled() && !m->showMaskGraphic) gv.drawn = false;
    fn(gv);
  }
  UiVisit cv = v;
  cv.clip = clipForChildren;
  cv.clipped = clippedChildren;
  for (Transform* child : t.children()) WalkNode(*child, cv, fn);
}
}  // namespace

void UpdateLayout() {
  for (Canvas* c : Canvas::RootsInDrawOrder()) {
    c->Drive();
    LayoutNode(c->transform());
  }
}

void WalkGraphics(const std::function<void(const UiVisit&)>& fn) {
  // Gathered first, so what `fn` does to the hierarchy cannot upset the walk.
  std::vector<UiVisit> visits;
  visits.reserve(256);
  auto collect = [&](const UiVisit& v) { visits.push_back(v); };
  for (Canvas* c : Canvas::RootsInDrawOrder()) {
    UiVisit v;
    v.canvas = c;
    v.camera = c->eventCamera();
    if (c->renderMode == RenderMode::WorldSpace && !v.camera) continue;
    WalkNode(c->transform(), v, collect);
  }
  for (const UiVisit& v : visits) fn(v);
}

}  // namespace engine::ui_detail
