// PlayerNameSetter: the start menu's name entry. Shows the stored display name (a random one
// when it is too long), filters what the player enters for bad words and text markup, and
// adopts the games service's name once, when a signed-in user appears within 5 s.
#pragma once
#include <string>
#include <string_view>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class PlayerNameSetter : public engine::Behaviour {
 public:
  // The entry's character limit (characters, not bytes); must be positive.
  int characterLimit = 16;

  void SetupName();
  void OnValueEntered(std::string name);
  engine::Routine WaitForAuthentication();

  // What the entry shows.
  const std::string& shownText() const { return shownText_; }

  // The name after the bad-word passes and the markup passes; a random name when nothing but
  // blanks is left.
  static std::string FilterName(std::string_view name);

  static void Describe(engine::TypeBuilder& t);
  void OnEnable() override;

 private:
  std::string shownText_;
};

}  // namespace game
