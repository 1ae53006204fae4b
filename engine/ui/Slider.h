// Slider: a value between minValue and maxValue set by pressing or dragging along it; moves its
// fill and handle rectangles (anchors) to match, and tells onValueChanged.
#pragma once
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  // Clamped to the range (and rounded with wholeNumbers).
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float v);

  void Awake() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.Use(); }
  static void Describe(TypeBuilder& t);

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void FollowPointer(const PointerEventData& e);
  float value_ = 0;
};

}  // namespace engine
