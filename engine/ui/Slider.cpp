/*
 * Keeps a number inside a range and shows it by moving the anchors of the fill and handle
 * rectangles. A press or drag becomes a fraction of the track, SetNormalizedValue maps that
 * fraction to the range, and Set clamps, stores and announces the result. UpdateVisuals then goes
 * the other way, from stored value to fraction to anchors. Loading writes value_ directly, so
 * Awake passes it through Set once.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/scene/TypeBuilder.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

MF_COMPONENT(Slider);

void Slider::Set(float v, bool notify) {
  // The limits may be given in either order; clamping needs them sorted, while the fraction uses
  // them as given.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (!std::isfinite(v)) v = lo;
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  // An unchanged value raises no event, but the anchors are still rewritten because the limits or
  // direction may have changed since.
  if (v == value_) {
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  // A range of no width has no usable fraction, so it reads as the start.
  if (Mathf::Approximately(minValue, maxValue)) return 0;
  return Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(minValue, maxValue, v)); }

// Touches only the anchors on the sliding axis. At n = 0.25, LeftToRight fills 0 to 0.25 with the
// handle at 0.25; RightToLeft fills 0.75 to 1 with the handle at 0.75.
void Slider::UpdateVisuals() {
  float n = normalizedValue();
  const bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
  if (RectTransform* f = fillRect.get()) {
    Vector2 amin = f->anchorMin(), amax = f->anchorMax();
    if (axis == 0) {
      amin.x = reverse ? 1 - n : 0;
      amax.x = reverse ? 1 : n;
    } else {
      amin.y = reverse ? 1 - n : 0;
      amax.y = reverse ? 1 : n;
    }
    f->SetAnchors(amin, amax);
  }
  if (RectTransform* h = handleRect.get()) {
    Vector2 amin = h->anchorMin(), amax = h->anchorMax();
    float at = reverse ? 1 - n : n;
    if (axis == 0) amin.x = amax.x = at;
    else amin.y = amax.y = at;
    h->SetAnchors(amin, amax);
  }
}

// The track is the handle's parent, else the fill's parent, else the slider's own rectangle. If
// the pointer can't be projected onto it, the value stays as it was.
void Slider::FollowPointer(const PointerEventData& e) {
  RectTransform* area = nullptr;
  if (RectTransform* h = handleRect.get()) area = dynamic_cast<RectTransform*>(h->parent());
  if (!area)
    if (RectTransform* f = fillRect.get()) area = dynamic_cast<RectTransform*>(f->parent());
  if (!area) area = dynamic_cast<RectTransform*>(&transform());
  if (!area) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, e.position, e.pressEventCamera, local)) return;
  Rect r = area->rect();
  const int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
  float size = axis == 0 ? r.width : r.height;
  if (size <= 0) return;
  // With r.x = -100, width 200 and local.x = 50 this gives 0.75, or 0.25 once reversed. Positions
  // past the ends are clamped below, so a drag beyond the track holds the end value.
  float n = axis == 0 ? (local.x - r.x) / size : (local.y - r.y) / size;
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) n = 1 - n;
  SetNormalizedValue(Mathf::Clamp01(n));
}

void Slider::Awake() {
  Selectable::Awake();
  // Brings the loaded value into range without telling listeners.
  Set(value_, false);
  UpdateVisuals();
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) FollowPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) FollowPointer(e);
}

void Slider::Describe(TypeBuilder& t) {
  Selectable::Describe(t);
  t.Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("direction", &Slider::direction)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("value", &Slider::value_)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Method("SetValue", &Slider::SetValue);
}

}  // namespace engine
