/*
 * Forwards Press to the button component on the same object, looked up at each call, and registers
 * the priority and the method by name.
 */
#include "game/ui/menus/BackButton.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Button.h"

namespace game {

MF_COMPONENT(BackButton);

void BackButton::Describe(engine::TypeBuilder& t) {
  t.Field("priority", &BackButton::priority).Method("Press", &BackButton::Press);
}

void BackButton::Press() {
  if (engine::Button* button = gameObject().GetComponent<engine::Button>()) button->Press();
}

}  // namespace game
