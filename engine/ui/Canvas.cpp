/*
 * Decides which canvases are roots, fits screen-space roots to their pixel area and keeps the
 * roots in draw order. Construction and destruction update a registry and move a counter; the kept
 * order is rebuilt when that counter, the hierarchy stamp or a canvas's state no longer matches.
 * Drive takes the pixel area, asks the scaler for its factor and writes only layout values that
 * differ. The scaler remembers its last screen-size factor in the same spirit.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/UiRoles.h"

namespace engine {

MF_COMPONENT(Canvas);
MF_COMPONENT(CanvasScaler);

namespace {
// Every canvas, in creation order (each leaves it in its destructor).
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> r;
  return r;
}

// Moves with every canvas made or destroyed.
std::uint64_t gCanvasEpoch = 1;

// What the draw order of the roots is made of, for one canvas: whether it counts (alive,
// enabled, active), whether a canvas above may hide it (enabled, not being destroyed), and its
// place in the order.
struct CanvasState {
  bool live = false;
  bool enabled = false;
  bool pending = false;
  RenderMode mode = RenderMode::ScreenSpaceOverlay;
  int order = 0;
  bool operator==(const CanvasState&) const = default;
};

// The values are matched to CanvasState's fields by position, so both lists must keep the same
// order.
CanvasState StateOf(const Canvas& c) {
  return {c.isActiveAndEnabled(), c.enabled(), c.destroyPending(), c.renderMode, c.sortingOrder};
}

// The roots in draw order, kept while no canvas is made or destroyed, no parent changes and no
// canvas changes its state: whether a canvas is a root depends on nothing else.
struct DrawOrder {
  std::uint64_t canvasEpoch = 0;
  std::uint64_t hierarchy = 0;
  std::vector<CanvasState> states;  // by registry place
  std::vector<Canvas*> roots;
};

DrawOrder& Order() {
  static DrawOrder d;
  return d;
}

bool OrderHolds(const DrawOrder& d) {
  // This test must come first: an equal epoch means the registry has not changed since the states
  // were stored, so indexing them below stays in range. The kept epoch starts at 0 and the live
  // one at 1, which forces a build on the first ask.
  if (d.canvasEpoch != gCanvasEpoch || d.hierarchy != Transform::hierarchyStamp()) return false;
  const auto& r = Registry();
  for (std::size_t i = 0; i < r.size(); ++i)
    if (!(StateOf(*r[i]) == d.states[i])) return false;
  return true;
}
}  // namespace

Canvas::Canvas() {
  Registry().push_back(this);
  ++gCanvasEpoch;
}

Canvas::~Canvas() {
  std::erase(Registry(), this);
  ++gCanvasEpoch;
}

// A disabled canvas above does not count, so a canvas beneath it can still be a root.
bool Canvas::isRootCanvas() const {
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

// Climbs to the top without stopping, so the highest enabled canvas wins; with none above, the
// answer is this canvas.
Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) root = c;
  return root;
}

float Canvas::scaleFactor() const {
  if (renderMode == RenderMode::WorldSpace) return 1.0f;
  if (auto* s = gameObject().GetComponent<CanvasScaler>(); s && s->enabled()) return s->FactorFor(pixelRect());
  return 1.0f;
}

Camera* Canvas::viewCamera() const {
  if (renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  // An assigned camera that is gone or inactive gives way to the main one.
  if (Camera* c = worldCamera.get(); c && c->isActiveAndEnabled()) return c;
  return Camera::main();
}

Camera* Canvas::eventCamera() const { return renderMode == RenderMode::WorldSpace ? viewCamera() : nullptr; }

Rect Canvas::pixelRect() const {
  // A camera-space canvas with no camera to use falls through to the full screen.
  if (renderMode == RenderMode::ScreenSpaceCamera)
    if (Camera* c = viewCamera()) return c->pixelRect();
  return Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

RectTransform* Canvas::rectTransform() const { return ui_detail::AsRect(&transform()); }

void Canvas::Drive() {
  if (renderMode == RenderMode::WorldSpace || !isRootCanvas()) return;
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect px = pixelRect();
  float s = scaleFactor();
  // Written this way round, the test also catches NaN, which would pass a check for s <= 0.
  if (!(s > 0)) s = 1;
  // An area of 1600x1200 pixels at factor 2 is 800x600 canvas units.
  Vector2 size(px.width / s, px.height / s);
  // Pivot and anchors are settled first: with both anchors at one point sizeDelta is the actual
  // size, and with a centred pivot the position is the centre.
  if (rt->pivot() != Vector2(0.5f, 0.5f)) rt->SetPivot(Vector2(0.5f, 0.5f));
  if (rt->anchorMin() != Vector2::zero || rt->anchorMax() != Vector2::zero)
    rt->SetAnchors(Vector2::zero, Vector2::zero);
  if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
  Vector3 center(px.x + px.width * 0.5f, px.y + px.height * 0.5f, 0);
  Vector3 parentScale = rt->parent() ? rt->parent()->lossyScale() : Vector3::one;
  // Dividing out the parent's scale makes the world scale equal the factor: factor 2 under a
  // parent scaled by 4 needs a local scale of 0.5. A parent scale near zero is left out to avoid a
  // huge result.
  auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
  Vector3 local(div(s, parentScale.x), div(s, parentScale.y), div(s, parentScale.z));
  if (rt->localScale() != local) rt->SetLocalScale(local);
  if (rt->rotation() != Quaternion::identity) rt->SetRotation(Quaternion::identity);
  if (rt->position() != center) rt->SetPosition(center);
  rt->Sync();
}

// Returns a copy, so the caller's list does not change when the kept one is rebuilt.
std::vector<Canvas*> Canvas::RootsInDrawOrder() { return KeptRootsInDrawOrder(); }

const std::vector<Canvas*>& Canvas::KeptRootsInDrawOrder() {
  DrawOrder& d = Order();
  if (OrderHolds(d)) return d.roots;
  const auto& r = Registry();
  d.canvasEpoch = gCanvasEpoch;
  d.hierarchy = Transform::hierarchyStamp();
  d.states.clear();
  d.roots.clear();
  for (Canvas* c : r) {
    // A state is stored for every canvas, root or not, so its index matches the registry's.
    d.states.push_back(StateOf(*c));
    if (c->isActiveAndEnabled() && c->isRootCanvas()) d.roots.push_back(c);
  }
  // The enum's numbers run opposite to the draw order, hence this mapping.
  auto rank = [](RenderMode m) { return m == RenderMode::WorldSpace ? 0 : m == RenderMode::ScreenSpaceCamera ? 1 : 2; };
  // A stable sort leaves roots with equal mode and sortingOrder in creation order.
  std::stable_sort(d.roots.begin(), d.roots.end(), [&](Canvas* a, Canvas* b) {
    if (rank(a->renderMode) != rank(b->renderMode)) return rank(a->renderMode) < rank(b->renderMode);
    return a->sortingOrder < b->sortingOrder;
  });
  return d.roots;
}

void Canvas::Describe(TypeBuilder& t) {
  t.Field("renderMode", &Canvas::renderMode)
      .Field("worldCamera", &Canvas::worldCamera)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("planeDistance", &Canvas::planeDistance);
}

float CanvasScaler::FactorFor(const Rect& px) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  // Zero or negative sizes would break the divisions and logarithms below.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || px.width <= 0 || px.height <= 0) return 1.0f;
  const float in[5] = {referenceResolution.x, referenceResolution.y, px.width, px.height, matchWidthOrHeight};
  if (lastKnown_ && std::memcmp(in, lastIn_, sizeof in) == 0) return lastFactor_;
  // Blending logarithms treats doubling and halving evenly. For a reference of 800x600 and a
  // screen of 1600x600, lw is 1 and lh is 0, so a match of 0.5 gives 2 to the power 0.5, about
  // 1.41.
  float lw = std::log2(px.width / referenceResolution.x);
  float lh = std::log2(px.height / referenceResolution.y);
  float m = Mathf::Clamp01(matchWidthOrHeight);
  lastFactor_ = std::pow(2.0f, lw + (lh - lw) * m);
  std::memcpy(lastIn_, in, sizeof in);
  lastKnown_ = true;
  return lastFactor_;
}

void CanvasScaler::Describe(TypeBuilder& t) {
  t.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

}  // namespace engine
