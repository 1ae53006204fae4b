/*
 * Prepares the room name and the public or private choice for a launch panel. Enabling the panel
 * resets it to a random name, a public game and the first kills option; after that SetGameName and
 * SetPublicPrivate take the player's input. gameName holds the name already escaped, and each path
 * that changes it then calls ShowName to keep the prompt text in step.
 */
#include "game/core/net/CreateGamePrompt.h"

#include "engine/core/Random.h"
#include "engine/core/StringUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/ProfanityFilter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace game {

using namespace engine;

MF_COMPONENT(CreateGamePrompt);

std::string EscapeUriData(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: a negative char shifted right would give an index outside the hex
  // table.
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '_' || c == '.' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High half first: "+" is 0x2B and becomes "%2B". A UTF-8 letter is escaped byte by byte, so
      // "é" (C3 A9) becomes "%C3%A9".
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

void CreateGamePrompt::Describe(TypeBuilder& t) {
  t.Field("promptText", &CreateGamePrompt::promptText)
      .Field("publicPrivateToggle", &CreateGamePrompt::publicPrivateToggle)
      .Field("privateGameMessage", &CreateGamePrompt::privateGameMessage)
      .Field("capacityDropDown", &CreateGamePrompt::capacityDropDown)
      .Field("killsDropDown", &CreateGamePrompt::killsDropDown)
      .Field("levelCapacities", &CreateGamePrompt::levelCapacities)
      .Method("SetGameName", &CreateGamePrompt::SetGameName)
      .Method("SetPublicPrivate", &CreateGamePrompt::SetPublicPrivate)
      .Method("Launch", &CreateGamePrompt::Launch);
}

std::string CreateGamePrompt::RandomName() {
  std::string name;
  const int count = static_cast<int>(nameChars.size());
  // The upper bound is exclusive, so 32 characters give indices 0 to 31. Six random places allow
  // 32^6 names, about 1.07 billion.
  for (int i = 0; i < 7; ++i) name += i == 3 ? '-' : nameChars[static_cast<std::size_t>(Random::Range(0, count))];
  return name;
}

void CreateGamePrompt::OnEnable() {
  gameName = RandomName();
  if (Toggle* t = publicPrivateToggle.get()) t->SetIsOn(true);
  // Called directly as well, so the flag and the message are right even when no toggle is
  // assigned.
  SetPublicPrivate(true);
  if (Dropdown* d = killsDropDown.get()) d->SetValue(0);
  ShowName();
}

void CreateGamePrompt::SetGameName(std::string name) {
  if (name.empty()) {
    gameName = RandomName();
  } else {
    // Each pass works on the result of the one before, so it can catch a word that only shows up
    // after an earlier replacement.
    for (int i = 0; i < 3; ++i) name = ProfanityFilter::Censor(name, {"english", "_global", "iana"});
    // Comes before the escaping, which would turn spaces into "%20". With the number 417, "my
    // room" ends as "my_room417".
    name = StringUtil::Replace(name, " ", "_");
    gameName = EscapeUriData(Str(name, Random::Range(100, 1000)));
  }
  ShowName();
}

void CreateGamePrompt::SetPublicPrivate(bool value) {
  isPublic = value;
  if (GameObject* g = privateGameMessage.get()) g->SetActive(!isPublic);
}

void CreateGamePrompt::ShowName() {
  if (Text* t = promptText.get()) t->text = Str("Launch game \"<color=#35FAD8FF>", gameName, "</color>\"?");
}

}  // namespace game
