// PlayerNameSetter: the start menu's name entry. Shows the stored display name (a random one
// when it is too long), filters what the player enters for bad words and text markup, and
// adopts the games service's name once, when a signed-in user appears within 5 s.
#pragma once
#include <string>
#include <string_view>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class InputField;
class TypeBuilder;
}  // namespace engine

namespace game {

class PlayerNameSetter : public engine::Behaviour {
 public:
  // The text field that shows the name; its character limit (characters, not bytes) bounds a
  // stored name.
  engine::Ref<engine::InputField> inputField;

  void SetupName();
  void OnValueEntered(std::string name);
  engine::Routine WaitForAuthentication();

  // The name after the bad-word passes and the markup passes; a random name when nothing but
  // blanks is left.
  static std::string FilterName(std::string_view name);

  static void Describe(engine::TypeBuilder& t);
  void OnEnable() override;
};

}  // namespace game
