/*
 * Scrolls by changing where the content sits. BoundsOf measures content and view in the view's
 * local space, OffsetFor turns that into the correction needed to be in bounds, and
 * SetContentPosition applies a result on the enabled axes. During a drag OnDrag places the content
 * while LateUpdate estimates its velocity; after OnEndDrag LateUpdate coasts on that velocity or
 * pulls the content back to the edge. LateUpdate also reports a changed normalised position to
 * listeners, whatever moved the content.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

MF_COMPONENT(ScrollRect);

namespace {
// Damps a pull past the edge so that it nears viewSize without reaching it: 100 past in a view of
// 200 gives (1 - 1 / 1.275) * 200, about 43. The early return avoids a division by zero.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1)) * viewSize * Mathf::Sign(overStretching);
}
}  // namespace

RectTransform* ScrollRect::view() const {
  if (RectTransform* v = viewport.get()) return v;
  return dynamic_cast<RectTransform*>(&transform());
}

void ScrollRect::BoundsOf(Vector2& cmin, Vector2& cmax, Vector2& vmin, Vector2& vmax) const {
  RectTransform* v = view();
  RectTransform* c = content.get();
  Rect vr = v ? v->rect() : Rect();
  vmin = Vector2(vr.xMin(), vr.yMin());
  vmax = Vector2(vr.xMax(), vr.yMax());
  // With either rectangle missing both boxes are the same, so nothing is hidden and no correction
  // results.
  if (!c || !v) {
    cmin = vmin;
    cmax = vmax;
    return;
  }
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  Vector3 p = v->InverseTransformPoint(corners[0]);
  cmin = cmax = Vector2(p.x, p.y);
  for (int i = 1; i < 4; ++i) {
    Vector3 q = v->InverseTransformPoint(corners[i]);
    cmin = Vector2::Min(cmin, Vector2(q.x, q.y));
    cmax = Vector2::Max(cmax, Vector2(q.x, q.y));
  }
  // A content smaller than the view counts as the view's size, placed by its pivot.
  for (int a = 0; a < 2; ++a) {
    // A content of 60 in a view of 100 with pivot 1 grows by 40 at its lower end, so it rests in
    // bounds when its upper edge meets the view's.
    float cs = cmax[a] - cmin[a], vs = vmax[a] - vmin[a];
    if (cs < vs) {
      float pivot = c->pivot()[a];
      float d = vs - cs;
      cmin[a] -= pivot * d;
      cmax[a] += (1 - pivot) * d;
    }
  }
}

float ScrollRect::NormalizedOn(int axis) const {
  Vector2 cmin, cmax, vmin, vmax;
  BoundsOf(cmin, cmax, vmin, vmax);
  float hidden = (cmax[axis] - cmin[axis]) - (vmax[axis] - vmin[axis]);
  // Nothing is hidden, so there is no range to divide by; the result is 1 or 0 by which side the
  // content lies on.
  if (hidden <= 1e-4f) return vmin[axis] > cmin[axis] + 1e-4f ? 1.0f : 0.0f;
  // With the view from 0 to 100 and the content from -50 to 250, hidden is 200 and the position 50
  // / 200 = 0.25.
  return (vmin[axis] - cmin[axis]) / hidden;
}

void ScrollRect::SetNormalizedOn(int axis, float value) {
  RectTransform* c = content.get();
  if (!c || !std::isfinite(value)) return;
  Vector2 cmin, cmax, vmin, vmax;
  BoundsOf(cmin, cmax, vmin, vmax);
  float hidden = (cmax[axis] - cmin[axis]) - (vmax[axis] - vmin[axis]);
  float wantMin = vmin[axis] - value * hidden;
  float offset = wantMin - cmin[axis];
  if (std::fabs(offset) < 1e-5f) return;
  Vector3 lp = c->localPosition();
  lp[axis] += offset;
  c->SetLocalPosition(lp);
  // Folds the direct move into the anchored position, which dragging and LateUpdate work with.
  c->Sync();
  velocity_[axis] = 0;
}

void ScrollRect::SetNormalizedPosition(const Vector2& v) {
  SetNormalizedOn(0, v.x);
  SetNormalizedOn(1, v.y);
}

Vector2 ScrollRect::OffsetFor(const Vector2& delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Vector2 cmin, cmax, vmin, vmax;
  BoundsOf(cmin, cmax, vmin, vmax);
  // Tests the place the content would have after moving by delta. A content starting at 10 in a
  // view starting at 0 leaves a gap and gives -10.
  cmin += delta;
  cmax += delta;
  for (int a = 0; a < 2; ++a) {
    if (a == 0 ? !horizontal : !vertical) continue;
    if (cmin[a] > vmin[a]) offset[a] = vmin[a] - cmin[a];
    else if (cmax[a] < vmax[a]) offset[a] = vmax[a] - cmax[a];
  }
  return offset;
}

void ScrollRect::SetContentPosition(const Vector2& p) {
  RectTransform* c = content.get();
  if (!c) return;
  Vector2 cur = c->anchoredPosition();
  Vector2 next(horizontal ? p.x : cur.x, vertical ? p.y : cur.y);
  if (next != cur) c->SetAnchoredPosition(next);
}

bool ScrollRect::LocalPoint(const PointerEventData& e, Vector2& out) const {
  RectTransform* v = view();
  return v && RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, e.position, e.pressEventCamera, out);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  const float dt = Time::unscaledDeltaTime;
  Vector2 offset = OffsetFor(Vector2::zero);
  if (!dragging_ && dt > 0 && (offset != Vector2::zero || velocity_ != Vector2::zero)) {
    Vector2 pos = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if (a == 0 ? !horizontal : !vertical) {
        velocity_[a] = 0;
        continue;
      }
      if (movementType == MovementType::Elastic && offset[a] != 0) {
        float speed = velocity_[a];
        pos[a] = Mathf::SmoothDamp(pos[a], pos[a] + offset[a], speed, std::max(elasticity, 1e-4f), Mathf::Infinity, dt);
        if (std::fabs(speed) < 1) speed = 0;
        velocity_[a] = speed;
      } else if (inertia) {
        // The rate is the share of speed left after one second, whatever the frame rate: at 0.135
        // a speed of 1000 drops to 135. Speeds below 1 are cut to 0 to end the slow tail.
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_[a]) < 1) velocity_[a] = 0;
        pos[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0;
      }
    }
    if (movementType == MovementType::Clamped) pos += OffsetFor(pos - c->anchoredPosition());
    SetContentPosition(pos);
  }
  if (dragging_ && inertia && dt > 0) {
    // Blending over frames smooths the speed and lets it fade while the pointer rests, so a
    // content held still isn't flung on release.
    Vector2 v = (c->anchoredPosition() - prevPosition_) / dt;
    velocity_ = Vector2::Lerp(velocity_, v, dt * 10);
  }
  // Updated outside drags too, so that a drag's first frame measures one frame's movement.
  prevPosition_ = c->anchoredPosition();
  Vector2 n = normalizedPosition();
  if (n != lastNotified_) {
    lastNotified_ = n;
    onValueChanged.Invoke(n);
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = Vector2::zero; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  if (!LocalPoint(e, pointerStart_)) return;
  contentStart_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* c = content.get();
  if (!dragging_ || !c) return;
  Vector2 local;
  if (!LocalPoint(e, local)) return;
  // Measured from the drag's start, not the last event, so errors don't add up.
  Vector2 pos = contentStart_ + (local - pointerStart_);
  // The offset brings pos back to the edge; the elastic case then returns part of the pull, so 100
  // past in a view of 200 ends about 43 past.
  Vector2 offset = OffsetFor(pos - c->anchoredPosition());
  pos += offset;
  if (movementType == MovementType::Elastic) {
    Vector2 cmin, cmax, vmin, vmax;
    BoundsOf(cmin, cmax, vmin, vmax);
    for (int a = 0; a < 2; ++a)
      if (offset[a] != 0) pos[a] -= RubberDelta(offset[a], vmax[a] - vmin[a]);
  }
  SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  RectTransform* c = content.get();
  if (!c) return;
  Vector2 d = e.delta * scrollSensitivity;
  // Lets a vertical-only list follow a mostly sideways scroll.
  if (vertical && !horizontal && std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
  Vector2 pos = c->anchoredPosition() + d;
  pos += OffsetFor(pos - c->anchoredPosition());
  SetContentPosition(pos);
}

void ScrollRect::Describe(TypeBuilder& t) {
  t.Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
      .Field("onValueChanged", &ScrollRect::onValueChanged)
      .Method("StopMovement", &ScrollRect::StopMovement);
}

}  // namespace engine
