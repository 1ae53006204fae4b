// ScrollRect: drags its content rectangle inside its viewport, with inertia and an elastic (or
// clamped, or free) edge. The normalised position is 0..1 across the hidden part of the
// content on each axis (0 left / bottom), and may be set outside that range; the elastic edge
// then pulls it back unless something keeps setting it. Runs on unscaled time.
#pragma once
#include "engine/core/Bounds.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace engine {

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // none: this object's rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1.0f;
  UiEvent<Vector2> onValueChanged;

  Vector2 normalizedPosition() const { return Vector2(horizontalNormalizedPosition(), verticalNormalizedPosition()); }
  void SetNormalizedPosition(const Vector2& v);
  float horizontalNormalizedPosition() const { return NormalizedOn(0); }
  float verticalNormalizedPosition() const { return NormalizedOn(1); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedOn(0, v); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedOn(1, v); }
  Vector2 velocity() const { return velocity_; }
  void SetVelocity(const Vector2& v) { velocity_ = v; }
  void StopMovement() { velocity_ = Vector2::zero; }
  bool dragging() const { return dragging_; }

  void LateUpdate() override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  static void Describe(TypeBuilder& t);

 private:
  RectTransform* view() const;
  // Content and view boxes in the viewport's local space (x, y only).
  void BoundsOf(Vector2& contentMin, Vector2& contentMax, Vector2& viewMin, Vector2& viewMax) const;
  float NormalizedOn(int axis) const;
  void SetNormalizedOn(int axis, float v);
  Vector2 OffsetFor(const Vector2& delta) const;  // how far the content must move to be in bounds
  void SetContentPosition(const Vector2& p);
  bool LocalPoint(const PointerEventData& e, Vector2& out) const;

  Vector2 velocity_;
  bool dragging_ = false;
  Vector2 pointerStart_;
  Vector2 contentStart_;
  Vector2 prevPosition_;
  Vector2 lastNotified_{-1e9f, -1e9f};
};

}  // namespace engine
