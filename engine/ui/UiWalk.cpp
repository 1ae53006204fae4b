#include "engine/ui/detail/UiWalk.h"

#include <cstring>

#include "engine/hooks/FrameHooks.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/detail/LayoutMemo.h"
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

// A pass that may be repeated by doing nothing: the UI counter at its end (0: it may not be),
// its roots, which of them were gathered, and the flags of the masks it read.
struct PassRecord {
  std::uint64_t quiet = 0;
  std::vector<Canvas*> roots;
  std::vector<char> seen;
  std::vector<std::pair<Ref<Mask>, bool>> masks;
};

// Layouts remembered between passes. A gathering is a pass that gathers graphics.
struct Memory {
  std::vector<Graphic*> last;  // what the previous gathering gathered
  std::uint64_t gathering = 0;
  bool skipping = true;
  PassRecord laid;      // the last pass that laid out
  PassRecord gathered;  // the last one of them that gathered
  bool repeatable = true;  // the pass under way read no field without a stamp, but masks' flags
  std::vector<std::pair<Ref<Mask>, bool>> masks;  // and those
  std::vector<Canvas*> roots;  // the pass's roots and which of them it gathers
  std::vector<char> seen;
};

Memory& Mem() {
  static Memory m;
  return m;
}

[[maybe_unused]] const bool kRegistered = FrameHooks::OnReset("ui layout", [] {
  Memory& m = Mem();
  m.last.clear();
  m.skipping = true;
  m.laid = {};
  m.gathered = {};
});

// Whether a pass now, with these roots, would change nothing and gather what the last gathering
// did (for a gathering pass): nothing stamped since a repeatable pass of that kind.
bool Repeats(bool gathering, const std::vector<Canvas*>& roots, const std::vector<char>& seen) {
  const PassRecord& r = gathering ? Mem().gathered : Mem().laid;
  if (r.quiet == 0 || r.quiet != Transform::uiCounter() || r.roots != roots) return false;
  if (!gathering) return true;
  if (r.seen != seen) return false;
  for (const auto& [mask, shows] : r.masks) {
    const Mask* m = mask.get();
    if (!m || m->showMaskGraphic != shows) return false;
  }
  return true;
}

// Bit for bit (a plain compare would take -0 for 0 and never NaN for itself).
bool SameRect(const Rect& a, const Rect& b) {
  static_assert(sizeof(Rect) == 16);
  std::uint64_t x[2], y[2];
  std::memcpy(x, &a, sizeof x);
  std::memcpy(y, &b, sizeof y);
  return x[0] == y[0] && x[1] == y[1];
}

// Laid out in every pass: fitters and layout groups read fields that have no setter (texts,
// layout elements, fit modes, their own), a mask its shown-graphic flag. (A plain Transform has
// no memory: it is laid out whenever its parent is.)
bool Pinned(unsigned roles) { return (roles & (kFitter | kLayoutGroup | kMask)) != 0; }

// Lays out an active subtree and, when `drawn` is given, gathers the graphics a draw would draw
// in the same pass (laying out never changes what is active, enabled or attached). A subtree
// stamped no later than its last layout, in the same parent rectangle, would lay out to what it
// holds: it is skipped, and a gathering copies its graphics from `old`, its block in the last
// gathering (nullptr when that is not known). Returns whether it holds a pinned node.
bool LayoutNode(Transform& t, const Rect& parentRect, std::vector<Graphic*>* drawn, Graphic* const* old) {
  GameObject& g = t.gameObject();
  RectTransform* rt = AsRect(&t);
  Memory& mem = Mem();
  LayoutMemo* memo = rt ? &MemoOf(*rt) : nullptr;
  if (memo && mem.skipping && !memo->pinnedBelow && (!drawn || old) &&
      t.uiStamp() <= (drawn ? memo->gatheredAt : memo->laidAt) && SameRect(parentRect, memo->parentRect)) {
    if (drawn) drawn->insert(drawn->end(), old, old + memo->blockSize);
    return false;
  }
  // The gathering whose list holds the old blocks of the children, before this one replaces it.
  const std::uint64_t childrenIn = memo ? memo->walkedIn : 0;
  if (memo) {
    memo->laidAt = Transform::uiCounter();
    memo->parentRect = parentRect;
    if (drawn) {
      memo->gatheredAt = memo->laidAt;
      memo->walkedIn = mem.gathering;
    }
  }
  if (rt) rt->SyncWith(parentRect);
  const unsigned roles = NodeRoles(t);
  if (roles & (kFitter | kLayoutGroup)) mem.repeatable = false;
  if (roles & kMask)
    for (auto& c : g.components())
      if (RolesOf(*c) & kMask) mem.masks.emplace_back(As<Mask>(c.get()), As<Mask>(c.get())->showMaskGraphic);
  if (roles & kFitter)
    for (auto& c : g.components())
      if ((RolesOf(*c) & kFitter) && Enabled(c.get())) As<ContentSizeFitter>(c.get())->Apply();
  if (roles & kLayoutGroup)
    for (auto& c : g.components())
      if ((RolesOf(*c) & kLayoutGroup) && Enabled(c.get())) As<LayoutGroup>(c.get())->Apply();
  const std::size_t base = drawn ? drawn->size() : 0;
  if (drawn && (roles & kGraphic)) GatherDrawn(g, roles, *drawn);
  const Rect mine = rt ? rt->RectIn(parentRect) : Rect();
  bool pinned = Pinned(roles);
  for (Transform* child : t.children()) {
    if (!child->gameObject().activeInHierarchy()) continue;
    RectTransform* crt = AsRect(child);
    LayoutMemo* cm = crt ? &MemoOf(*crt) : nullptr;
    Graphic* const* childOld = nullptr;
    if (old && cm && cm->blockParent == &t && cm->blockIn == childrenIn) childOld = old + cm->blockOffset;
    const std::size_t start = drawn ? drawn->size() : 0;
    pinned = LayoutNode(*child, mine, drawn, childOld) || pinned;
    if (drawn && cm && memo) {
      cm->blockParent = &t;
      cm->blockIn = mem.gathering;
      cm->blockOffset = static_cast<std::uint32_t>(start - base);
      cm->blockSize = static_cast<std::uint32_t>(drawn->size() - start);
    }
  }
  if (memo) memo->pinnedBelow = pinned;
  return pinned;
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
  Memory& mem = Mem();
  const std::size_t first = drawn ? drawn->size() : 0;
  std::vector<Canvas*>& roots = mem.roots;
  roots = Canvas::KeptRootsInDrawOrder();
  // Canvas::eventCamera, with Camera::main asked once a pass (laying out moves no camera).
  Camera* main = nullptr;
  bool mainAsked = false;
  auto isSeen = [&](const Canvas& c) {
    if (c.renderMode != RenderMode::WorldSpace) return true;
    if (Camera* w = c.worldCamera.get(); w && w->isActiveAndEnabled()) return true;
    if (!mainAsked) {
      main = Camera::main();
      mainAsked = true;
    }
    return main != nullptr;
  };
  std::vector<char>& seen = mem.seen;
  seen.resize(roots.size());
  for (std::size_t i = 0; i < roots.size(); ++i) seen[i] = isSeen(*roots[i]);
  // Every root is driven before any is laid out: no layout reaches what a root's drive reads (its
  // screen, camera, scaler and the parents above it, which hold no enabled canvas).
  const std::uint64_t before = Transform::uiCounter();
  for (Canvas* c : roots) c->Drive();
  if (mem.skipping && Transform::uiCounter() == before && Repeats(drawn != nullptr, roots, seen)) {
    if (drawn) drawn->insert(drawn->end(), mem.last.begin(), mem.last.end());
    return;
  }
  if (drawn) ++mem.gathering;
  mem.repeatable = true;
  mem.masks.clear();
  for (std::size_t i = 0; i < roots.size(); ++i) {
    Canvas* c = roots[i];
    Transform& t = c->transform();
    if (!t.gameObject().activeInHierarchy()) continue;
    Transform* parent = t.parent();
    RectTransform* prt = AsRect(parent);
    std::vector<Graphic*>* gather = seen[i] ? drawn : nullptr;
    RectTransform* rt = AsRect(&t);
    LayoutMemo* memo = rt ? &MemoOf(*rt) : nullptr;
    // A root on a plain Transform is no UI node: what changes on it stamps nothing.
    if (!memo) mem.repeatable = false;
    // A root's block is known when the last gathering placed it, as a root.
    Graphic* const* old = nullptr;
    if (gather && memo && !memo->blockParent && memo->blockIn != 0 && memo->blockIn + 1 == mem.gathering)
      old = mem.last.data() + memo->blockOffset;
    const std::size_t start = gather ? gather->size() : 0;
    LayoutNode(t, prt ? prt->rect() : Rect(), gather, old);
    if (gather && memo) {
      memo->blockParent = nullptr;
      memo->blockIn = mem.gathering;
      memo->blockOffset = static_cast<std::uint32_t>(start - first);
      memo->blockSize = static_cast<std::uint32_t>(gather->size() - start);
    }
  }
  if (drawn) mem.last.assign(drawn->begin() + static_cast<std::ptrdiff_t>(first), drawn->end());
  // A pass that stamped nothing and read no unstamped field but the masks' flags would repeat
  // itself exactly while nothing is stamped, the roots stay and the masks keep their flags.
  const std::uint64_t after = Transform::uiCounter();
  const std::uint64_t quiet = mem.repeatable && after == before ? after : 0;
  mem.laid = {quiet, roots, seen, {}};
  if (drawn) mem.gathered = {quiet, roots, seen, mem.masks};
}

void SetLayoutSkipping(bool on) { Mem().skipping = on; }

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
