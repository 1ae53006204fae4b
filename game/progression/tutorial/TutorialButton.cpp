/*
 * Keeps a flag that pointer-down raises and pointer-up clears, so other code can poll whether the
 * button is held.
 */
#include "game/progression/tutorial/TutorialButton.h"

#include "engine/scene/TypeBuilder.h"

namespace game {

MF_COMPONENT(TutorialButton);

void TutorialButton::Describe(engine::TypeBuilder& t) { t.Field("isPressed", &TutorialButton::isPressed); }

void TutorialButton::OnPointerDown(engine::PointerEventData&) { isPressed = true; }
void TutorialButton::OnPointerUp(engine::PointerEventData&) { isPressed = false; }

}  // namespace game
