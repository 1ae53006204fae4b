// CreateGamePrompt: a panel that prepares a room name (random, or typed and filtered) and a
// public or private choice. Its launch action does nothing.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Dropdown;
class GameObject;
class Text;
class Toggle;
class TypeBuilder;
}  // namespace engine

namespace game {

class CreateGamePrompt : public engine::Behaviour {
 public:
  // The capitals without I and O, then the digits 2 to 9.
  static constexpr std::array<char, 32> nameChars = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'J', 'K', 'L',
                                                     'M', 'N', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X',
                                                     'Y', 'Z', '2', '3', '4', '5', '6', '7', '8', '9'};

  engine::Ref<engine::Text> promptText;
  engine::Ref<engine::Toggle> publicPrivateToggle;
  engine::Ref<engine::GameObject> privateGameMessage;
  engine::Ref<engine::Dropdown> capacityDropDown;
  engine::Ref<engine::Dropdown> killsDropDown;
  std::string gameName;
  bool isPublic = true;
  std::vector<std::int32_t> levelCapacities;

  // Three random name characters, "-", three more ("ABC-234").
  static std::string RandomName();
  // An empty name gives a random one; a typed one is filtered three times, its spaces become
  // "_", three random digits (100 to 999) are appended and the result is escaped for a URL.
  void SetGameName(std::string name);
  void SetPublicPrivate(bool value);
  void Launch() {}

  static void Describe(engine::TypeBuilder& t);
  void OnEnable() override;

 private:
  void ShowName();
};

// Percent-encodes every byte but the unreserved A-Z a-z 0-9 - _ . ~ (upper-case hex).
std::string EscapeUriData(std::string_view text);

}  // namespace game
