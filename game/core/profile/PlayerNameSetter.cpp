/*
 * Decides which display name is stored, shown in the field and given to the network. Enabling the
 * component runs SetupName, which may start a wait for the games service and then passes a name to
 * OnValueEntered. Typed, stored and adopted names all go through that method and so through
 * FilterName. The setPlayerName key records that the service's name was adopted, which ends
 * further waits.
 */
#include "game/core/profile/PlayerNameSetter.h"

#include "engine/core/Time.h"
#include "engine/core/Utf8.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/ProfanityFilter.h"
#include "engine/services/Services.h"
#include "engine/ui/InputField.h"
#include "game/core/profile/GameController.h"
#include "game/core/profile/ProfileServices.h"

namespace game {

using namespace engine;

MF_COMPONENT(PlayerNameSetter);

namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement is not scanned again in the same
  // call. The text searched for must not be empty.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Unicode's white space, so that a name of no-break or ideographic spaces shows as blank too.
bool IsBlank(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Empty text counts as blank too.
bool OnlyBlanks(std::string_view text) {
  for (char32_t c : Utf8::Decode(text))
    if (!IsBlank(c)) return false;
  return true;
}

}  // namespace

void PlayerNameSetter::Describe(TypeBuilder& t) {
  t.Field("inputField", &PlayerNameSetter::inputField)
      .Method("SetupName", &PlayerNameSetter::SetupName)
      .Method("OnValueEntered", &PlayerNameSetter::OnValueEntered);
}

void PlayerNameSetter::OnEnable() { SetupName(); }

void PlayerNameSetter::SetupName() {
  // The wait runs alongside: the stored name is shown meanwhile and is replaced if the service
  // supplies one.
  if (!PlayerPrefs::HasKey("setPlayerName")) StartCoroutine(WaitForAuthentication());
  const std::string stored = PlayerPrefs::GetString("playerName", "");
  // A limit below 1 would make every stored name too long; such a field takes no limit.
  const int limit = inputField ? inputField->characterLimit : 0;
  if (limit > 0 && Utf8::CodePointCount(stored) > std::size_t(limit)) OnValueEntered(GameController::RandomName(false));
  else OnValueEntered(stored);
}

std::string PlayerNameSetter::FilterName(std::string_view name) {
  std::string text = Utf8::Sanitize(name);
  for (int pass = 0; pass < 3; ++pass) text = ProfanityFilter::Censor(text, {"english", "_global", "iana"});
  static constexpr std::pair<std::string_view, std::string_view> kMarkup[] = {{"<color", "<"}, {"</color>", "<>"},
                                                                              {"<size", "<"},  {"</size>", "<>"},
                                                                              {"<b>", "<>"},   {"</b>", "<>"},
                                                                              {"<i>", "<>"},   {"</i>", "<>"}};
  // One replacement can form a new tag: <colorcolor=red> becomes <color=red> in the first pass and
  // <=red> in the second.
  for (int pass = 0; pass < 3; ++pass)
    for (auto [from, to] : kMarkup) ReplaceAll(text, from, to);
  // Tested last, so that the text is judged as the filters left it.
  if (OnlyBlanks(text)) return GameController::RandomName(false);
  return text;
}

void PlayerNameSetter::OnValueEntered(std::string name) {
  const std::string result = FilterName(name);
  PlayerPrefs::SetString("playerName", result);
  // Set without a notification, which could otherwise lead back into this method.
  if (InputField* field = inputField.get()) field->SetTextWithoutNotify(result);
  ProfileServices::SetNetworkPlayerName(result);
}

Routine PlayerNameSetter::WaitForAuthentication() {
  const float deadline = Time::time + 5;
  while (!Services::Games().isAuthenticated() && Time::time < deadline) co_await EndOfFrame{};
  const GamesService& games = Services::Games();
  // Leaving here does not set setPlayerName, so the next enable waits again.
  if (!games.isAuthenticated() || games.userId() == GamesService::kLocalUserId ||
      games.userName() == GamesService::kPlaceholderName)
    co_return;
  PlayerPrefs::SetString("playerName", games.userName());
  PlayerPrefs::SetInt("setPlayerName", 1);
  // The service's name passes the same filters as typed text, and the result overwrites the raw
  // name stored above.
  OnValueEntered(PlayerPrefs::GetString("playerName", ""));
}

}  // namespace game
