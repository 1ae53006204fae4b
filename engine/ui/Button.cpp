/*
 * Routes pointer clicks and the registered Press method through one check, so an inactive or
 * non-interactable button drops both without invoking onClick.
 */
#include "engine/ui/Button.h"

#include "engine/scene/TypeBuilder.h"

namespace engine {

MF_COMPONENT(Button);

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Describe(TypeBuilder& t) {
  Selectable::Describe(t);
  t.Field("onClick", &Button::onClick).Method("Press", &Button::Press);
}

}  // namespace engine
