/*
 * Turns pointer and selection events into flags and tints the target graphic to match. The
 * handlers set a flag and then call ApplyTransition, which asks currentState() for the state and
 * requests the colour fade. LateUpdate calls it too, so changes that raise no event here, such as
 * new colours or another target graphic, still show. The ColorBlock codec loads and saves the
 * tints.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/detail/RoleMark.h"
#include "engine/ui/detail/UiRoles.h"

namespace engine {

// Absent keys keep the value v came with, so a partial object overrides just what it names. On an
// error, entries read before it have already been stored in v.
bool FieldCodec<ColorBlock>::Read(const Json& j, ColorBlock& v, LoadContext& ctx, std::string& err) {
  if (!j.IsObject()) return err = "expected {\"normalColor\", \"pressedColor\", ...}", false;
  struct Entry {
    const char* key;
    Color* color;
  } colors[] = {{"normalColor", &v.normalColor},
                {"highlightedColor", &v.highlightedColor},
                {"pressedColor", &v.pressedColor},
                {"selectedColor", &v.selectedColor},
                {"disabledColor", &v.disabledColor}};
  // The key goes in front of the message so that the error says which colour failed.
  for (auto& e : colors)
    if (j.Contains(e.key) && !FieldCodec<Color>::Read(j[e.key], *e.color, ctx, err))
      return err = std::string(e.key) + ": " + err, false;
  if (j.Contains("colorMultiplier") && !FieldCodec<float>::Read(j["colorMultiplier"], v.colorMultiplier, ctx, err))
    return false;
  if (j.Contains("fadeDuration") && !FieldCodec<float>::Read(j["fadeDuration"], v.fadeDuration, ctx, err)) return false;
  return true;
}

Json FieldCodec<ColorBlock>::Write(const ColorBlock& v, SaveContext& ctx) {
  return Json::Object({{"normalColor", FieldCodec<Color>::Write(v.normalColor, ctx)},
                       {"highlightedColor", FieldCodec<Color>::Write(v.highlightedColor, ctx)},
                       {"pressedColor", FieldCodec<Color>::Write(v.pressedColor, ctx)},
                       {"selectedColor", FieldCodec<Color>::Write(v.selectedColor, ctx)},
                       {"disabledColor", FieldCodec<Color>::Write(v.disabledColor, ctx)},
                       {"colorMultiplier", v.colorMultiplier},
                       {"fadeDuration", v.fadeDuration}});
}

// Looks for a group on this object and its ancestors before the full check. Without one the answer
// holds until roles or the hierarchy change, so both stamps are recorded; with one, CanvasGroup
// decides and nothing is recorded.
bool Selectable::GroupsAllow() const {
  bool grouped = false;
  for (const Transform* t = &transform(); t && !grouped; t = t->parent())
    grouped = (ui_detail::NodeRoles(*t) & ui_detail::kGroup) != 0;
  if (grouped) return CanvasGroup::GroupInteractable(gameObject());
  groupFreeRoles_ = ui_detail::gRolesEpoch;
  groupFreeHierarchy_ = Transform::hierarchyStamp();
  return true;
}

void Selectable::ApplyTransition() {
  if (transition != SelectableTransition::ColorTint) return;
  Graphic* g = targetGraphic.get();
  if (!g) return;
  Color c;
  switch (currentState()) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
  }
  g->CrossFadeColor(c * colors.colorMultiplier, colors.fadeDuration, true, true);
}

void Selectable::Select() { EventSystem::SetSelectedGameObject(&gameObject()); }

// A graphic assigned beforehand wins; otherwise the one on this object is used, and with none
// ApplyTransition does nothing.
void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyTransition(); }

// The pointer flags are dropped so that an object disabled in mid-press doesn't come back with
// them still set.
void Selectable::OnDisable() {
  pointerInside_ = pointerDown_ = false;
  ApplyTransition();
}

void Selectable::LateUpdate() { ApplyTransition(); }

void Selectable::OnPointerDown(PointerEventData&) {
  pointerDown_ = true;
  // Selection goes through the EventSystem; selected_ is set in OnSelect, not here.
  if (IsInteractable()) Select();
  ApplyTransition();
}
void Selectable::OnPointerUp(PointerEventData&) {
  pointerDown_ = false;
  ApplyTransition();
}
void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  ApplyTransition();
}
void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  ApplyTransition();
}
void Selectable::OnSelect() {
  selected_ = true;
  ApplyTransition();
}
void Selectable::OnDeselect() {
  selected_ = false;
  ApplyTransition();
}

void Selectable::Describe(TypeBuilder& t) {
  t.Field("interactable", &Selectable::interactable)
      .Field("transition", &Selectable::transition)
      .Field("colors", &Selectable::colors)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Method("Select", &Selectable::Select);
}

}  // namespace engine
