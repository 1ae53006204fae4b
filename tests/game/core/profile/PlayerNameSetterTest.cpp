// The name entry: the bad-word and markup filter as a table of cases, the stored-name length
// rule in characters, and the one-time adoption of the games service's name.
#include <gtest/gtest.h>

#include "engine/core/Utf8.h"
#include "engine/services/ProfanityFilter.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/core/profile/PlayerNameSetter.h"
#include "game/core/profile/ProfileServices.h"
#include "ProfileFixture.h"

namespace game {
namespace {

using namespace engine;

// Checks how a typed, stored or signed-in name becomes the player's name. Text passes through the
// filter and then reaches the preferences, the input field and the room client. Enabling the entry
// sets up the stored name, or a random one if that is missing or too long, and then waits a
// limited time for a games service name. The preference "setPlayerName" records that the adoption
// is done, so tests set or delete it before they enable an entry.
class PlayerNameSetterTest : public ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    // One word in each of three lists, and the filter table has a case for each, so a list that is
    // not consulted fails a row. The lists outlive a test, hence the Reset in TearDown.
    ProfanityFilter::SetWords("english", {"darn"});
    ProfanityFilter::SetWords("_global", {"heck"});
    ProfanityFilter::SetWords("iana", {"admin"});
  }
  void TearDown() override {
    ProfanityFilter::Reset();
    ProfileFixture::TearDown();
  }
  // A name entry on its text field, enabled at once (which sets its name up).
  PlayerNameSetter* Entry(int limit = 16) {
    auto* g = GameObject::Create("NameEntry");
    // Kept inactive while it is put together, because enabling reads the field and its limit; an
    // active object would enable the setter on being added, before inputField is assigned.
    g->SetActive(false);
    auto* field = g->AddComponent<InputField>();
    field->textComponent = World::CreateObject("Text", &g->transform())->AddComponent<Text>();
    field->characterLimit = limit;
    auto* setter = g->AddComponent<PlayerNameSetter>();
    setter->inputField = field;
    g->SetActive(true);
    return setter;
  }
  static std::string Shown(const PlayerNameSetter* entry) { return entry->inputField->text(); }
  static bool IsRandomName(const std::string& name) { return IsRandomPlayerName(name); }
};

TEST_F(PlayerNameSetterTest, FilterMasksBadWordsAndDefeatsMarkup) {
  struct Case {
    const char* entered;
    const char* stored;  // nullptr: a random name
  };
  // The tag name after an opening bracket goes, with its slash if it has one, while the brackets
  // and any value stay: "<size=90>Big</size>" becomes "<=90>Big<>". The nested rows show that what
  // a removal leaves behind does not join up into a working tag. Bad words are masked letter by
  // letter in either case, and a name of nothing but blanks, Unicode ones included, is replaced.
  const Case cases[] = {{"Ana", "Ana"},
                        {"Zoë 李", "Zoë 李"},
                        {"<b>", "<>"},
                        {"<b><i>Max</i></b>", "<><>Max<><>"},
                        {"<color=#f00>Red</color>", "<=#f00>Red<>"},
                        {"<size=90>Big</size>", "<=90>Big<>"},
                        {"<<b>b>", "<<>b>"},
                        {"<colo<colorr=red>", "<colo<r=red>"},
                        {"darn it", "**** it"},
                        {"HECK", "****"},
                        {"admin_1", "*****_1"},
                        {"classic", "classic"},
                        {"   ", nullptr},
                        {"", nullptr},
                        {" \t ", nullptr},
                        {"\u00a0\u00a0", nullptr},         // no-break spaces
                        {"\u3000 \u2003\u202f", nullptr},  // ideographic, em and narrow spaces
                        {"\u00a0Li\u3000", "\u00a0Li\u3000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entered);
    const std::string result = PlayerNameSetter::FilterName(c.entered);
    if (c.stored) EXPECT_EQ(result, c.stored);
    else EXPECT_TRUE(IsRandomName(result)) << result;
  }
}

TEST_F(PlayerNameSetterTest, EnteredNameIsStoredShownAndGivenToTheRoomClient) {
  // Marks the adoption as already done, so only the typed text can change the name.
  PlayerPrefs::SetInt("setPlayerName", 1);
  PlayerNameSetter* entry = Entry();
  entry->OnValueEntered("<b>Kai</b>");
  EXPECT_EQ(PlayerPrefs::GetString("playerName"), "<>Kai<>");
  EXPECT_EQ(Shown(entry), "<>Kai<>");
  EXPECT_EQ(ProfileServices::NetworkPlayerName(), "<>Kai<>");
  entry->OnValueEntered("  ");
  EXPECT_TRUE(IsRandomName(PlayerPrefs::GetString("playerName")));
}

TEST_F(PlayerNameSetterTest, StoredNameLongerThanTheLimitInCharactersIsReplaced) {
  PlayerPrefs::SetInt("setPlayerName", 1);
  struct Case {
    const char* stored;
    int limit;
    bool kept;
  };
  // "Zoë12" is 5 characters in 6 bytes; "Sébastien" 9 characters.
  const Case cases[] = {{"Zoë12", 5, true},
                        {"Sébastien", 5, false},
                        {"李小龙", 3, true},
                        {"李小龙", 2, false},
                        {"", 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    PlayerPrefs::SetString("playerName", c.stored);
    PlayerNameSetter* entry = Entry(c.limit);
    const std::string name = PlayerPrefs::GetString("playerName");
    if (c.kept) EXPECT_EQ(name, c.stored);
    else EXPECT_TRUE(IsRandomName(name)) << name;
    // The replacement is stored whole even where it exceeds the limit: with a limit of 2 the
    // preference holds the full random name and the field its first two characters. Truncation
    // counts characters, so a multi-byte one is never split.
    EXPECT_EQ(Shown(entry), Utf8::Truncate(name, static_cast<std::size_t>(c.limit))) << "the field shows what fits";
    // Removes this entry at once, so that it cannot act on the preferences of the next case.
    Object::DestroyImmediate(&entry->gameObject());
  }
  PlayerPrefs::DeleteKey("playerName");
  EXPECT_TRUE(IsRandomName(Shown(Entry()))) << "no stored name";
}

TEST_F(PlayerNameSetterTest, SignedInGamesNameIsAdoptedOnceWithinFiveSeconds) {
  auto& games = *services->games;
  games.accountId = "g-42";
  games.accountName = "Ren";
  PlayerPrefs::SetString("playerName", "Mo");
  PlayerNameSetter* entry = Entry();
  EXPECT_EQ(Shown(entry), "Mo");
  // Signing in only after two seconds shows that the entry keeps looking for the name after it is
  // enabled, rather than asking once.
  world.StepSeconds(2);
  games.Authenticate([](bool) {});
  world.Step(2);
  EXPECT_EQ(PlayerPrefs::GetString("playerName"), "Ren");
  EXPECT_EQ(PlayerPrefs::GetInt("setPlayerName"), 1);
  EXPECT_EQ(Shown(entry), "Ren");

  entry->OnValueEntered("Mine");
  // Enabling again repeats the setup while the user is still signed in as "Ren"; the stored flag
  // is what keeps "Mine" from being replaced.
  entry->gameObject().SetActive(false);
  entry->gameObject().SetActive(true);
  world.Step(2);
  EXPECT_EQ(Shown(entry), "Mine") << "a later edit by the player wins";
}

TEST_F(PlayerNameSetterTest, NoAdoptionAfterTheDeadlineOrForAnUnsignedUser) {
  struct Case {
    const char* what;
    double signInAfter;
    const char* id;
    const char* name;
  };
  // Only the first row misses the deadline, at 6 seconds against 5. The other two sign in after 1
  // second, so it is the local id or the placeholder name alone that prevents the adoption.
  const Case cases[] = {{"late", 6.0, "g-42", "Ren"},
                        {"local user", 1.0, GamesService::kLocalUserId, "Ren"},
                        {"placeholder name", 1.0, "g-42", GamesService::kPlaceholderName}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new service for each case starts signed out, so an earlier sign-in cannot carry over.
    auto games = std::make_shared<RecordingGamesService>();
    games->accountId = c.id;
    games->accountName = c.name;
    Services::UseGames(games);
    PlayerPrefs::DeleteKey("setPlayerName");
    PlayerPrefs::SetString("playerName", "Mo");
    PlayerNameSetter* entry = Entry();
    world.StepSeconds(c.signInAfter);
    games->Authenticate([](bool) {});
    world.StepSeconds(1);
    EXPECT_EQ(PlayerPrefs::GetString("playerName"), "Mo");
    // A refused adoption does not set the flag, so a later enabling can still adopt a name.
    EXPECT_FALSE(PlayerPrefs::HasKey("setPlayerName"));
    Object::DestroyImmediate(&entry->gameObject());
  }
}

}  // namespace
}  // namespace game
