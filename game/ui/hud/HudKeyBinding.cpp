/*
 * Ties a desktop key to a HUD button for as long as the component is enabled. Enabling resolves
 * the key name, writes the label and registers a callback that answers with the button's screen
 * centre; disabling removes that registration by its id.
 */
#include "game/ui/hud/HudKeyBinding.h"

#include <optional>

#include "engine/core/Debug.h"
#include "engine/input/DesktopControls.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"

namespace game {

using namespace engine;

MF_COMPONENT(HudKeyBinding);

void HudKeyBinding::Describe(TypeBuilder& t) {
  t.Field("key", &HudKeyBinding::key).Field("label", &HudKeyBinding::label);
}

std::string HudKeyBinding::KeyLabel(std::string_view keyName) {
  const KeyCode k = KeyCodeFromName(keyName);
  if (k == KeyCode::None) return "";
  std::string name(KeyCodeName(k));
  // "Alpha1" has six characters, so dropping the first five leaves "1"; the size test keeps a bare
  // "Alpha" from becoming empty.
  if (name.rfind("Alpha", 0) == 0 && name.size() > 5) return name.substr(5);
  return name;
}

void HudKeyBinding::OnEnable() {
  const KeyCode k = KeyCodeFromName(key);
  if (k == KeyCode::None) {
    Debug::LogWarning("HUD key binding on " + gameObject().name + ": unknown key \"" + key + "\"");
    return;
  }
  if (label) label->text = KeyLabel(key);
  Ref<RectTransform> rect = dynamic_cast<RectTransform*>(&transform());
  // The callback outlives this call, so it holds a Ref and tests it each time, giving no point
  // while the button is gone or hidden.
  binding_ = DesktopControls::BindKey(k, [rect]() -> std::optional<Vector2> {
    if (!rect || !rect->gameObject().activeInHierarchy()) return std::nullopt;
    return RectTransformUtility::ScreenRect(*rect, RectTransformUtility::EventCameraOf(*rect)).center();
  });
}

void HudKeyBinding::OnDisable() {
  // Zero means nothing is bound, as after an unknown key name.
  if (binding_) DesktopControls::UnbindKey(binding_);
  binding_ = 0;
}

}  // namespace game
