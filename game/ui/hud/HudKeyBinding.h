// HudKeyBinding: the desktop key that presses this HUD button (guns 1-4, G grenade, H heal,
// E pick up) while the button is shown, and the key's name written on the button.
#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class HudKeyBinding : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  // A key name: "Alpha1", "G", "E"...
  std::string key;
  engine::Ref<engine::Text> label;

  // What the button shows for a key name ("Alpha1" -> "1"); "" for an unknown key.
  static std::string KeyLabel(std::string_view keyName);

  void OnEnable() override;
  void OnDisable() override;

 private:
  int binding_ = 0;
};

}  // namespace game
