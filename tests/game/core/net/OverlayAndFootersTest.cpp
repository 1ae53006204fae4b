// The connection overlay shows one prompt at a time, its join-fail text formats safely; the
// version footer settles on the version offline and cycles to the player count online; the
// create-game names; the mode behaviours and the debug window.
#include "NetworkFixture.h"

#include "engine/core/Time.h"
#include "engine/services/ProfanityFilter.h"
#include "engine/ui/Toggle.h"
#include "game/core/net/CompositeFormat.h"
#include "game/core/net/CreateGamePrompt.h"
#include "game/core/net/DebugWindow.h"
#include "game/core/net/PlayerCount.h"
#include "game/core/net/VersionAndPlayers.h"
#include "game/core/net/GameNameScript.h"
#include "game/core/net/NetConnectButton.h"
#include "game/core/net/NetModeBehaviours.h"
#include "game/ui/text/Localizer.h"

namespace nettest {
namespace {

// Three name characters, "-", three more (the capitals without I and O, the digits 2 to 9).
bool IsRandomRoomName(const std::string& name) {
  auto nameChar = [](char c) { return (c >= 'A' && c <= 'Z' && c != 'I' && c != 'O') || (c >= '2' && c <= '9'); };
  // The length is tested first, so reading the fourth character is within bounds.
  if (name.size() != 7 || name[3] != '-') return false;
  for (std::size_t i = 0; i < 7; ++i)
    if (i != 3 && !nameChar(name[i])) return false;
  return true;
}

// `prefix` followed by a number from 100 to 999.
bool IsNumbered(const std::string& name, const std::string& prefix) {
  // The exact length guarantees three characters after the prefix, which the digit checks below
  // index without further tests. A first digit of 0 is refused, so "x042" fails for the prefix "x"
  // while "x100" passes.
  if (name.size() != prefix.size() + 3 || name.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string digits = name.substr(prefix.size());
  return digits[0] >= '1' && digits[0] <= '9' && std::isdigit(static_cast<unsigned char>(digits[1])) &&
         std::isdigit(static_cast<unsigned char>(digits[2]));
}

using Overlay = NetworkFixture;

TEST_F(Overlay, ShowsExactlyOnePromptOrNoneWithTheFailSafeButton) {
  LoadFirstScene();
  EXPECT_EQ(OverlayState(), "failsafe") << "scene 0 starts with the overlay hidden";
  using Step = std::pair<void (*)(ConnectionOverlay&), const char*>;
  // The steps run in order on one overlay, so each also proves that the prompt before it was
  // hidden. Showing the loading prompt after the connecting one must give "loading canvas" and not
  // both names.
  const Step steps[] = {{[](ConnectionOverlay& o) { o.ShowConnectingPrompt(); }, "connecting canvas"},
                        {[](ConnectionOverlay& o) { o.ShowLoadingPrompt(); }, "loading canvas"},
                        {[](ConnectionOverlay& o) { o.ShowJoinFailPrompt(7); }, "joinfail canvas"},
                        {[](ConnectionOverlay& o) { o.ShowConnectivityPrompt(); }, "connectivity canvas"},
                        {[](ConnectionOverlay& o) { o.OnConnectivityPromptClosed(); }, "failsafe"},
                        {[](ConnectionOverlay& o) { o.ShowJoinFailPrompt(-1); }, "joinfail canvas"},
                        {[](ConnectionOverlay& o) { o.OnJoinFailPromptClosed(); }, "failsafe"},
                        {[](ConnectionOverlay& o) { o.ShowConnectingPrompt(); }, "connecting canvas"},
                        {[](ConnectionOverlay& o) { o.OnConnectingPromptClosed(); }, "failsafe"},
                        {[](ConnectionOverlay& o) { o.HideAll(); }, "failsafe"}};
  for (const auto& [show, state] : steps) {
    show(overlay());
    EXPECT_EQ(OverlayState(), state);
  }
}

TEST_F(Overlay, TheJoinFailTextNamesTheCodeAndSurvivesBracesInTheTable) {
  LoadFirstScene();
  overlay().ShowJoinFailPrompt(32757);
  EXPECT_EQ(JoinFailText(), Localizer::String("mf_171", false, {"32757"}));
  EXPECT_NE(JoinFailText().find("32757"), std::string::npos);
  // The table is shared by the whole process, so it is saved here and put back at the end for the
  // tests that follow.
  const std::vector<Localizer::Entry> table = Localizer::Entries();
  // The doubled braces around "code" become single ones, "{0}" stays because there is no argument
  // to fill it, and the stray braces pass through. The placeholder word is then replaced by the
  // code, -1.
  Localizer::SetEntries({{"mf_171", "", "", "", "", "", "", "", "{{code}} {0} } { _placeholder_"}});
  overlay().ShowJoinFailPrompt(-1);
  EXPECT_EQ(JoinFailText(), "{code} {0} } { -1");
  Localizer::SetEntries(table);
}

TEST(CompositeFormat, DoubledBracesBecomeSingleAndEverythingElseStays) {
  // Pairs are taken from the left and a leftover brace is kept: "}}}" is one pair and one single,
  // giving "}}". Four opening braces are two pairs and give two.
  const std::pair<const char*, const char*> cases[] =
      {{"", ""},   {"plain", "plain"}, {"{{}}", "{}"}, {"a{{{{b", "a{{b"}, {"{0} {1:N}", "{0} {1:N}"},
       {"{", "{"}, {"}", "}"},         {"}}}", "}}"},  {"{{{", "{{"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(FormatWithoutArguments(in), out) << in;
}

using Footer = NetworkFixture;

TEST_F(Footer, OfflineTheVersionFadesInAndStaysWithoutThePlayerCount) {
  LoadFirstScene();
  auto* footer = GameObject::Find("MenuFooter/VersionText")->GetComponent<VersionAndPlayers>();
  Text* text = footer->text.get();
  EXPECT_EQ(text->color.a, 0.0f) << "the text starts clear";
  EXPECT_GT(footer->textOpaqueColor.a, 0.5f);
  manager().EnterOfflineMode(false);
  // Leaves ample frames for the fade to finish. The second run of 600 below shows that step 2 is
  // where the footer stays offline, rather than a stage it passes through.
  world.Step(600);
  EXPECT_EQ(footer->step, 2);
  EXPECT_EQ(text->text, Localizer::String("mf_17", true, {"1.1"}));
  EXPECT_EQ(text->color.a, footer->textOpaqueColor.a) << "the fade ends on the colour itself";
  world.Step(600);
  EXPECT_EQ(footer->step, 2);
}

TEST_F(Footer, OnlineWithTenPlayersOnTheServiceItAlternatesVersionAndPlayerCount) {
  LoadFirstScene();
  LoopbackHub hub;
  hub.Attach(client());
  std::vector<std::unique_ptr<NetClient>> others;
  // Eleven further clients and the game client itself make the 12 players that the footer has to
  // show.
  for (int i = 0; i < 11; ++i) {
    others.push_back(std::make_unique<NetClient>());
    hub.Attach(*others.back());
    others.back()->Connect();
  }
  manager().Connect();
  auto* footer = GameObject::Find("MenuFooter/VersionText")->GetComponent<VersionAndPlayers>();
  Text* text = footer->text.get();
  bool sawCount = false, sawVersionAgain = false;
  // The loop ends as soon as the cycle has been seen and gives up after 2400 frames, so a footer
  // that never alternates fails the checks instead of hanging.
  for (int i = 0; i < 60 * 40 && !sawVersionAgain; ++i) {
    world.Step();
    if (text->text == "12 PLAYERS ONLINE") sawCount = true;
    // Step 1 counts only once the player count has been shown, so the version's first appearance
    // is not mistaken for its return.
    if (sawCount && footer->step == 1) sawVersionAgain = true;
  }
  EXPECT_TRUE(sawCount);
  EXPECT_TRUE(sawVersionAgain);
  EXPECT_EQ(footer->playerCount, 12);
}

TEST_F(Footer, PlayerCountNamesThePlayersOnTheServiceAndInRooms) {
  LoadFirstScene();
  GameObject* g = GameObject::Create("Count");
  auto* label = g->AddComponent<Text>();
  // The object is inactive while the component is added and given its label, so the code that runs
  // on enabling finds the label set. No client has connected here, hence the zeros.
  g->SetActive(false);
  auto* count = g->AddComponent<PlayerCount>();
  count->text = label;
  g->SetActive(true);
  EXPECT_EQ(label->text, "0 Players Online (0 In Battle)");
}

TEST(CreateGameNames, RandomNamesAreThreeCharactersADashAndThreeMore) {
  engine::testing::TestWorld world(3);
  std::string seen;
  // The 400 names hold 2400 random characters. Spread over the 32 allowed ones that is about 75 of
  // each, so a character missing from all of them points to a fault in the drawing and not to
  // chance.
  for (int i = 0; i < 400; ++i) {
    const std::string name = CreateGamePrompt::RandomName();
    ASSERT_TRUE(IsRandomRoomName(name)) << name;
    seen += name;
  }
  for (char c : CreateGamePrompt::nameChars) EXPECT_NE(seen.find(c), std::string::npos) << c;
}

TEST(CreateGameNames, ATypedNameIsFilteredJoinedByUnderscoresNumberedAndEscaped) {
  engine::testing::TestWorld world(3);
  // One known word in one list and two emptied lists make the result independent of the word lists
  // shipped with the game.
  ProfanityFilter::SetWords("english", {"darn"});
  ProfanityFilter::SetWords("_global", {});
  ProfanityFilter::SetWords("iana", {});
  GameObject* g = GameObject::Create("CreateGame");
  auto* prompt = g->AddComponent<CreateGamePrompt>();
  auto* label = GameObject::Create("Prompt")->AddComponent<Text>();
  prompt->promptText = label;
  // "darn it" is first masked to "**** it", then joined to "****_it", then escaped, each star
  // becoming %2A. The accented letter is two bytes in UTF-8 and so gives two escapes, %C3%A9. The
  // underscore is left as it is.
  const std::pair<const char*, const char*> cases[] = {{"two words", "two_words"},
                                                       {"darn it", "%2A%2A%2A%2A_it"},
                                                       {"café&co", "caf%C3%A9%26co"}};
  for (const auto& [typed, prefix] : cases) {
    prompt->SetGameName(typed);
    // The number at the end is random, so its form is checked and not its value; the label is
    // compared with the name actually chosen.
    EXPECT_TRUE(IsNumbered(prompt->gameName, prefix)) << typed << " -> " << prompt->gameName;
    EXPECT_EQ(label->text, "Launch game \"<color=#35FAD8FF>" + prompt->gameName + "</color>\"?");
  }
  // With nothing typed there is no text to number, and the name falls back to the random form.
  prompt->SetGameName("");
  EXPECT_TRUE(IsRandomRoomName(prompt->gameName)) << prompt->gameName;
  // The word lists are shared between tests, so the replaced ones must not stay behind.
  ProfanityFilter::Reset();
}

TEST(CreateGameNames, EnablingThePanelStartsPublicWithARandomName) {
  engine::testing::TestWorld world(3);
  GameObject* g = GameObject::Create("CreateGame");
  g->SetActive(false);
  auto* prompt = g->AddComponent<CreateGamePrompt>();
  GameObject* message = GameObject::Create("PrivateMessage");
  prompt->privateGameMessage = message;
  // Starts from private with the message showing, so that enabling the panel has something to
  // undo. Without this the public state checked below could simply be the initial one.
  prompt->SetPublicPrivate(false);
  EXPECT_TRUE(message->activeSelf());
  g->SetActive(true);
  EXPECT_TRUE(prompt->isPublic);
  EXPECT_FALSE(message->activeSelf());
  EXPECT_TRUE(IsRandomRoomName(prompt->gameName)) << prompt->gameName;
}

using ModeBehaviours = NetworkFixture;

TEST_F(ModeBehaviours, ModeScriptsActWhenEnabled) {
  LoadFirstScene();
  // Builds an inactive object with one mode script, so the script acts at the moment the test
  // activates it. The tag argument carries the type, which lets the call name it without explicit
  // template arguments.
  auto make = [](const char* name, auto tag) {
    using T = typename decltype(tag)::type;
    GameObject* g = GameObject::Create(name);
    g->SetActive(false);
    g->AddComponent<T>();
    return g;
  };
  struct GameNameProbe {
    GameObject* obj;
    Text* text;
  };
  // Each call makes a new object, since the script is checked for what it does on being enabled in
  // the state of that moment. The label is assigned before activation for the same reason.
  auto gameName = [&] {
    GameObject* g = GameObject::Create("GameName");
    g->SetActive(false);
    auto* label = g->AddComponent<Text>();
    g->AddComponent<GameNameScript>()->text = label;
    g->SetActive(true);
    return GameNameProbe{g, label};
  };
  EXPECT_FALSE(gameName().obj->activeSelf()) << "online and in no room: hidden";

  make("Offline", std::type_identity<OfflineMode>{})->SetActive(true);
  EXPECT_TRUE(NetworkManagerQor::IsInOfflineMode());
  EXPECT_EQ(gameName().text->text, "Offline Mode");
  GameObject* doomed = make("Doomed", std::type_identity<DestroyInOfflineMode>{});
  doomed->SetActive(true);
  // Destruction is deferred, so the object can still be asked here whether it is marked.
  EXPECT_TRUE(doomed->destroyPending());

  make("Online", std::type_identity<OnlineMode>{})->SetActive(true);
  EXPECT_FALSE(client().offlineMode());
  GameObject* kept = make("Kept", std::type_identity<DestroyInOfflineMode>{});
  kept->SetActive(true);
  EXPECT_FALSE(kept->destroyPending());

  manager().EnterOfflineMode(true);  // stealth: a room on the device that reads as online
  manager().JoinRandomGame(true);
  ASSERT_TRUE(client().inRoom());
  EXPECT_EQ(gameName().text->text, "Game: " + client().room()->name);
}

TEST_F(ModeBehaviours, TheConnectButtonDisconnectsShowsConnectingAndHidesBothPromptsOnceConnected) {
  LoadFirstScene();
  manager().EnterOfflineMode(false);
  GameObject* connecting = GameObject::Create("Connecting");
  GameObject* connectivity = GameObject::Create("Connectivity");
  // The two prompts start in opposite states: connecting is off, so the click has to turn it on,
  // while connectivity is on and must survive the click. Both go only when the client reports a
  // connection.
  connecting->SetActive(false);
  auto* button = GameObject::Create("ConnectButton")->AddComponent<NetConnectButton>();
  button->connectingPrompt = connecting;
  button->connectivityPrompt = connectivity;
  button->OnClick();
  EXPECT_FALSE(client().offlineMode()) << "a disconnect also ends offline mode";
  EXPECT_TRUE(connecting->activeSelf());
  EXPECT_TRUE(connectivity->activeSelf());
  manager().EnterOfflineMode(false);  // the client is on its master again
  EXPECT_FALSE(connecting->activeSelf());
  EXPECT_FALSE(connectivity->activeSelf());
}

TEST_F(ModeBehaviours, TheDebugWindowRemovesItselfAndItsPrintDoesNothing) {
  LoadFirstScene();
  // Loading scene 0 includes its first frame, so the window has had its chance to remove itself by
  // now.
  EXPECT_EQ(GameObject::Find("DebugWindow"), nullptr);
  // Nothing is asserted about the call; the test passes if it returns without a window in the
  // scene.
  DebugWindow::PrintMessage("nothing to see", Color::red);
}

}  // namespace
}  // namespace nettest
