// The outreach links: social unlocks on return, the rate-us launch table, the support mail's
// encoding, the leaderboard and store buttons, and the social network's clock hook.
#include "OutreachFixture.h"

#include <cstdint>
#include <limits>

#include "engine/core/Time.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/RecordingDeviceInfo.h"
#include "engine/services/RecordingGamesService.h"
#include "engine/services/RecordingUrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/progression/outreach/Emailer.h"
#include "game/progression/outreach/FacebookQor.h"
#include "game/progression/outreach/LeaderboardsButton.h"
#include "game/progression/outreach/OpenLeaderboard.h"
#include "game/progression/outreach/OutreachAddresses.h"
#include "game/progression/outreach/RateUsPrompt.h"
#include "game/progression/outreach/SocialPrize.h"
#include "game/progression/outreach/StorePageButton.h"
#include "game/ui/menus/MenuWindows.h"

namespace outreachtest {

// A wardrobe entry waiting for its unlock.
class EntryProbe : public Behaviour {
 public:
  // Goes up by one with each Unlock, so a test can tell a missing, a single and a repeated unlock
  // apart.
  int unlocks = 0;
  void Unlock() { ++unlocks; }
};
MF_COMPONENT(EntryProbe);

namespace {

using Strings = std::vector<std::string>;

// Builds a hidden confirmation window and a social prize with a different address for each
// network, so the opened page tells which link was pressed. A test presses a link, steps a frame
// for the page that waits, and then calls LeaveAndReturn, since the unlock comes with the return
// and not with the press.
class SocialUnlock : public OutreachWorld {
 protected:
  SocialUnlock() {
    GameObject* windows = GameObject::Create("Windows");
    confirm = windows->AddComponent<game::ConfirmationWindow>();
    window = GameObject::Create("Window");
    window->transform().SetParent(&windows->transform(), false);
    // Starts hidden, so that finding it active later proves that a prize was announced.
    window->SetActive(false);
    confirm->window = window;
    confirm->text = Make<Text>("Text", window.get());
    prize = Make<game::SocialPrize>("SocialPrize");
    prize->idFacebook = "marrowfell";
    prize->urlTwitter = "https://twitter.example/marrowfell";
    prize->urlYoutube = "https://video.example/marrowfell";
    prize->urlDiscord = "https://chat.example/marrowfell";
    prize->urlReddit = "https://forum.example/marrowfell";
    prize->urlInstagram = "https://photos.example/marrowfell";
  }
  EntryProbe* Entry() { return Make<EntryProbe>("Entry"); }
  // The pause stands for the player leaving for the browser, and its end for the way back, which
  // is when a pending unlock is granted.
  static void LeaveAndReturn() {
    World::BroadcastApplicationPause(true);
    World::BroadcastApplicationPause(false);
  }
  const Strings& opened() const { return services->urls->opened(); }

  game::SocialPrize* prize = nullptr;
  game::ConfirmationWindow* confirm = nullptr;
  Ref<GameObject> window;
};

TEST_F(SocialUnlock, EachLinkUnlocksItsEntryOnReturnOncePerPress) {
  EXPECT_EQ(game::SocialPrize::Instance(), prize);
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; it lets the
    // different methods run through the same steps.
    void (*open)(game::SocialPrize&, EntryProbe&);
    std::string page;
  };
  // Facebook's page is the common prefix plus the id, Twitter and YouTube open the configured
  // address as it stands, and rating opens the game's own store page.
  const Case cases[] = {
      {"facebook", [](game::SocialPrize& p, EntryProbe& e) { p.OpenFacebook(e); },
       std::string(game::outreach::kSocialPagePrefix) + "marrowfell"},
      {"twitter", [](game::SocialPrize& p, EntryProbe& e) { p.OpenTwitter(e); }, "https://twitter.example/marrowfell"},
      {"youtube", [](game::SocialPrize& p, EntryProbe& e) { p.OpenYoutube(e); }, "https://video.example/marrowfell"},
      {"rate us", [](game::SocialPrize& p, EntryProbe& e) { p.OpenRateUs(e); }, game::outreach::kOwnStorePage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Hidden again, so that each case has to bring the window up itself.
    window->SetActive(false);
    const std::size_t before = opened().size();
    EntryProbe* entry = Entry();
    c.open(*prize, *entry);
    EXPECT_TRUE(prize->gotPressed);
    // Facebook's page opens only after a short wait, so each case gets a frame before the pages
    // are counted.
    world.Step();
    ASSERT_EQ(opened().size(), before + 1);
    EXPECT_EQ(opened().back(), c.page);
    EXPECT_EQ(entry->unlocks, 0) << "nothing before the player comes back";

    LeaveAndReturn();
    EXPECT_EQ(entry->unlocks, 1);
    EXPECT_FALSE(prize->gotPressed);
    EXPECT_TRUE(window->activeSelf());
    EXPECT_EQ(confirm->text->text, "Prize Unlocked!");
    // No press is pending on this second return, so neither the entry nor its count may change.
    LeaveAndReturn();
    EXPECT_EQ(entry->unlocks, 1) << "once per press";
  }
  // Left by the rate-us case. RateUsPrompt goes by the same key, so its question stays away from
  // then on.
  EXPECT_EQ(PlayerPrefs::GetInt("DidRateUs"), 1);
}

TEST_F(SocialUnlock, TheFacebookPageOpensAfterItsShortWait) {
  prize->OpenFacebook();
  EXPECT_TRUE(opened().empty());
  world.Step();
  EXPECT_EQ(opened(), Strings{std::string(game::outreach::kSocialPagePrefix) + "marrowfell"});
}

TEST_F(SocialUnlock, ReturningWithoutAPressOrFromAPlainLinkGrantsNothing) {
  EntryProbe* entry = Entry();
  LeaveAndReturn();
  // These calls pass no entry: they open their page but leave nothing pending for the return.
  prize->OpenDiscord();
  prize->OpenReddit();
  prize->OpenInstagram();
  prize->OpenTwitter();
  prize->OpenYoutube();
  prize->OpenFacebook();
  world.Step();
  LeaveAndReturn();
  EXPECT_EQ(entry->unlocks, 0);
  EXPECT_FALSE(window->activeSelf());
  EXPECT_EQ(opened(), (Strings{"https://chat.example/marrowfell", "https://forum.example/marrowfell",
                               "https://photos.example/marrowfell", "https://twitter.example/marrowfell",
                               "https://video.example/marrowfell",
                               std::string(game::outreach::kSocialPagePrefix) + "marrowfell"}));
  EXPECT_FALSE(PlayerPrefs::HasKey("DidRateUs"));
}

TEST_F(SocialUnlock, ASecondLinkBeforeReturningReplacesThePendingEntry) {
  EntryProbe* first = Entry();
  EntryProbe* second = Entry();
  prize->OpenTwitter(*first);
  prize->OpenYoutube(*second);
  // One return settles a single pending entry, the latest. The first link's page did open, but its
  // unlock is lost.
  LeaveAndReturn();
  EXPECT_EQ(first->unlocks, 0);
  EXPECT_EQ(second->unlocks, 1);
}

TEST_F(SocialUnlock, AnEntryDestroyedWhileAwayIsNotTouched) {
  EntryProbe* entry = Entry();
  prize->OpenTwitter(*entry);
  World::Destroy(&entry->gameObject(), 0);
  // The entry is gone after this frame, while the press that named it is still pending.
  world.Step();
  LeaveAndReturn();
  // The press is settled and the window shown as usual; only the call to the missing entry is left
  // out.
  EXPECT_FALSE(prize->gotPressed);
  EXPECT_TRUE(window->activeSelf());
}

class RateUs : public OutreachWorld {
 protected:
  // One launch: the prompt's object reaches its first frame; whether the prompt came up.
  bool Launch() {
    auto* rate = Make<game::RateUsPrompt>("RateUs");
    rate->appStoreLinkAnd = "https://store.example/rate";
    GameObject* panel = GameObject::Create("Prompt");
    panel->transform().SetParent(&rate->transform(), false);
    // Hidden before the first frame, so an active panel after the step means that the prompt came
    // up by itself.
    panel->SetActive(false);
    rate->prompt = panel;
    current = rate;
    world.Step();
    return panel->activeSelf();
  }
  // Removes the prompt's object but keeps the preferences, which carry the launch count over to
  // the next Launch.
  void EndLaunch() {
    World::Destroy(&current->gameObject(), 0);
    world.Step();
  }
  Ref<game::RateUsPrompt> current;
};

TEST_F(RateUs, ThePromptComesOnTheFourthNinthAndFourteenthLaunch) {
  // The prompt is due when the count leaves a remainder of 4 on division by 5. Fifteen launches
  // cover three showings and one launch after the last.
  std::vector<int> shownAt;
  for (int launch = 1; launch <= 15; ++launch) {
    if (Launch()) shownAt.push_back(launch);
    EXPECT_EQ(PlayerPrefs::GetInt("gameLaunchesRateUs"), launch);
    EXPECT_EQ(current->gameLaunchesRateUs, launch);
    EXPECT_EQ(current->link, "https://store.example/rate");
    // Declining at launch 9 must not stop the showing at launch 14.
    if (launch == 9) current->PressedNo();
    EndLaunch();
  }
  EXPECT_EQ(shownAt, (std::vector<int>{4, 9, 14}));
  EXPECT_FALSE(PlayerPrefs::HasKey("DidRateUs")) << "declining stores nothing";
}

TEST_F(RateUs, GoingToRateStopsThePromptForGood) {
  // Brings the count to 3, so that the next launch is the first one due for the prompt.
  for (int launch = 1; launch <= 3; ++launch) {
    EXPECT_FALSE(Launch());
    EndLaunch();
  }
  ASSERT_TRUE(Launch());
  current->PressedYes();
  EXPECT_FALSE(current->prompt->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("DidRateUs"), 1);
  EXPECT_EQ(services->urls->opened(), Strings{"https://store.example/rate"});
  EndLaunch();
  // Launches 9, 14 and 19 fall in this range and would show the prompt again without the stored
  // choice.
  for (int launch = 5; launch <= 20; ++launch) {
    EXPECT_FALSE(Launch()) << launch;
    EndLaunch();
  }
}

TEST_F(RateUs, ARateUsUnlockAlsoStopsThePrompt) {
  // The launch after these three would be the fourth and due for the prompt, so its absence below
  // comes from OpenRateUs alone, even without a return to the game.
  for (int launch = 1; launch <= 3; ++launch) {
    Launch();
    EndLaunch();
  }
  auto* prize = Make<game::SocialPrize>("SocialPrize");
  prize->OpenRateUs(*Make<EntryProbe>("Entry"));
  EXPECT_FALSE(Launch());
}

TEST_F(RateUs, AnOutOfRangeStoredCountDoesNotWrapAround) {
  // Already the largest 32-bit value: one more would overflow, so the count has to stay where it
  // is.
  PlayerPrefs::SetInt("gameLaunchesRateUs", std::numeric_limits<std::int32_t>::max());
  Launch();
  EXPECT_EQ(PlayerPrefs::GetInt("gameLaunchesRateUs"), std::numeric_limits<std::int32_t>::max());
}

TEST(SupportMail, TextsAreFormEncodedWithSpacesAsPercentTwenty) {
  // Letters, digits and - . _ ~ stay as they are, and other bytes turn into % and two upper-case
  // hex digits. Text is taken byte by byte, so an accented letter of two UTF-8 bytes, C3 A9,
  // becomes %C3%A9. A space gives %20 and a literal plus %2B, so the two cannot be confused.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"Hello World", "Hello%20World"},
      {"a+b", "a%2Bb"},
      {"x&y=z?", "x%26y%3Dz%3F"},
      {"line\nnext\r", "line%0Anext%0D"},
      {"-._~AZaz09", "-._~AZaz09"},
      {"100%", "100%25"},
      {"a/b:c@d#e", "a%2Fb%3Ac%40d%23e"},
      {"caf\xC3\xA9", "caf%C3%A9"},
      {"\xE4\xBD\xA0\xE5\xA5\xBD", "%E4%BD%A0%E5%A5%BD"},
      {"(it's) *great*!", "%28it%27s%29%20%2Agreat%2A%21"},
  };
  for (const auto& [text, encoded] : cases) EXPECT_EQ(game::Emailer::Escape(text), encoded) << text;
}

using Mail = OutreachWorld;

TEST_F(Mail, SendEmailOpensTheMailtoLinkWithTheDeviceFacts) {
  // Fixed facts make the expected link the same on every machine, and the brackets in the system
  // name have to be escaped too.
  services->device->editableFacts().deviceModel = "PC";
  services->device->editableFacts().operatingSystem = "Linux 6.1 (Debian)";
  auto* mail = Make<game::Emailer>("Emailer");
  mail->subject = "Bug report";
  mail->body = "It froze & closed";
  mail->SendEmail();
  // Two line feeds (%0A%0A) part the player's text from the device lines. The & in the body must
  // become %26, or a mail program would read it as the start of another parameter.
  EXPECT_EQ(services->urls->opened(),
            Strings{std::string("mailto:") + game::outreach::kSupportMail +
                    "?subject=Bug%20report&body=It%20froze%20%26%20closed%0A%0ADevice%20Info%3A%0APC%0A"
                    "Linux%206.1%20%28Debian%29"});
  // The opener lists refused addresses separately, so an empty list shows that the mailto scheme
  // was accepted.
  EXPECT_TRUE(services->urls->refused().empty());
}

TEST_F(Mail, TheFirstEmailerIsTheOneKept) {
  auto* first = Make<game::Emailer>("First");
  Make<game::Emailer>("Second");
  EXPECT_EQ(game::Emailer::Instance(), first);
  World::Destroy(&first->gameObject(), 0);
  world.Step();
  // The second emailer, made while the first was alive, does not take over; the next one created
  // after the first is gone does.
  auto* third = Make<game::Emailer>("Third");
  EXPECT_EQ(game::Emailer::Instance(), third) << "a gone instance is no instance";
}

using Buttons = OutreachWorld;

TEST_F(Buttons, LeaderboardButtonsOpenTheViewOnlyTheMenuOneWithASound) {
  Make<game::LeaderboardsButton>("Leaderboards")->OnClick();
  EXPECT_EQ(services->games->leaderboardViews(), 1);
  EXPECT_EQ(Plays(game::GameSound::Menu_Switch), 1);

  GameObject* g = GameObject::Create("Ranks");
  auto* button = g->AddComponent<Button>();
  // Sits on the same object as a button, whose press must reach it without a direct call.
  g->AddComponent<game::OpenLeaderboard>();
  button->Press();
  EXPECT_EQ(services->games->leaderboardViews(), 2);
  EXPECT_EQ(Plays(game::GameSound::Menu_Switch), 1);
  // With no button beside it, the component still has to get through its first frame; reaching the
  // end of the test is the check.
  Make<game::OpenLeaderboard>("NoButton");
  world.Step();
}

TEST_F(Buttons, TheStorePageButtonOpensTheOtherProductsPage) {
  Make<game::StorePageButton>("Store")->OnClick();
  EXPECT_EQ(services->urls->opened(), Strings{game::outreach::kOtherProductStorePage});
}

TEST_F(Buttons, TheSocialNetworkHookStopsTheClockWhileItHidesTheGame) {
  auto* hook = Make<game::FacebookQor>("FacebookQor");
  hook->InitCallback();
  // Despite the method's name, the argument is true when the game is shown: false stops the clock
  // and true sets it running again.
  hook->OnHideApp(false);
  EXPECT_EQ(Time::timeScale, 0);
  // This also leaves the global time scale at 1 for the tests that follow.
  hook->OnHideApp(true);
  EXPECT_EQ(Time::timeScale, 1);
}

}  // namespace
}  // namespace outreachtest
