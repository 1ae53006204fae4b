// Toggle: an on/off control; a click flips it, its `graphic` (the check mark) shows while on,
// and onValueChanged gets the new value. In a ToggleGroup at most one is on (exactly one
// unless the group allows all off).
#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Ref<Graphic> graphic;
  Ref<ToggleGroup> group;
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);
  void OnPointerClick(PointerEventData& e) override;
  void Awake() override;
  void OnEnable() override;
  static void Describe(TypeBuilder& t);

 private:
  void Set(bool value, bool notify);
  void ShowGraphic();
  bool isOn_ = true;
};

class ToggleGroup : public Behaviour {
 public:
  bool allowSwitchOff = false;
  bool AnyTogglesOn() const;
  // The toggles of this group, in creation order.
  std::vector<Toggle*> toggles() const;
  void NotifyToggleOn(Toggle& toggle);
  void SetAllTogglesOff();
  static void Describe(TypeBuilder& t);
};

}  // namespace engine
