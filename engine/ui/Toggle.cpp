/*
 * Switches toggles on and off and keeps the toggles of a group exclusive. Clicks and SetIsOn lead
 * to Set, which may refuse a switch-off, stores the state, has the group turn the others off,
 * updates the graphic and then raises the event. Membership lives in each toggle's group
 * reference; the group itself holds no list.
 */
#include "engine/ui/Toggle.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"

namespace engine {

MF_COMPONENT(Toggle);
MF_COMPONENT(ToggleGroup);

void Toggle::Set(bool value, bool notify) {
  ToggleGroup* g = group.get();
  // The last toggle on in a group that needs one stays on.
  if (!value && isOn_ && g && !g->allowSwitchOff && isActiveAndEnabled()) {
    bool another = false;
    for (Toggle* t : g->toggles()) another = another || (t != this && t->isOn_);
    if (!another) return;
  }
  // Setting the current value again has no effect and raises no event.
  if (value == isOn_) return;
  isOn_ = value;
  // isOn_ is already stored here, so listeners of the toggles being switched off see this one as
  // on.
  if (value && g) g->NotifyToggleOn(*this);
  ShowGraphic();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::ShowGraphic() {
  // A duration of 0 makes the change immediate.
  if (Graphic* g = graphic.get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, 0, true);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::Awake() {
  Selectable::Awake();
  ShowGraphic();
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  // A toggle that is already on claims the group when enabled, so among several the latest one
  // enabled stays on.
  if (isOn_ && group) group->NotifyToggleOn(*this);
  ShowGraphic();
}

void Toggle::Describe(TypeBuilder& t) {
  Selectable::Describe(t);
  t.Field("isOn", &Toggle::isOn_)
      .Field("graphic", &Toggle::graphic)
      .Field("group", &Toggle::group)
      .Field("onValueChanged", &Toggle::onValueChanged)
      .Method("SetIsOn", &Toggle::SetIsOn);
}

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  // Searches all toggles on each call, inactive ones included, so the cost grows with the scene
  // and not with the group.
  for (Toggle* t : FindObjectsOfType<Toggle>(true))
    if (t->group.get() == this) out.push_back(t);
  return out;
}

bool ToggleGroup::AnyTogglesOn() const {
  for (Toggle* t : toggles())
    if (t->isOn()) return true;
  return false;
}

void ToggleGroup::NotifyToggleOn(Toggle& on) {
  for (Toggle* t : toggles())
    if (t != &on && t->isOn()) {
      // Switching the others off must not be refused as "the last one on".
      bool keep = allowSwitchOff;
      allowSwitchOff = true;
      t->SetIsOn(false);
      allowSwitchOff = keep;
    }
}

void ToggleGroup::SetAllTogglesOff() {
  bool keep = allowSwitchOff;
  // Without this, Set would refuse to switch off the last active toggle; the group's own setting
  // is put back afterwards.
  allowSwitchOff = true;
  for (Toggle* t : toggles()) t->SetIsOn(false);
  allowSwitchOff = keep;
}

void ToggleGroup::Describe(TypeBuilder& t) { t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

}  // namespace engine
