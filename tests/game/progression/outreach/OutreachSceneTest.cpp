// The outreach pieces as the first scene places them: the tutorial menu's offer, the start
// screen's links and rate-us question, the tips ticker, and the promotion button's first launch.
#include "engine/net/Net.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/RecordingGamesService.h"
#include "engine/services/RecordingUrlOpener.h"
#include "engine/ui/Text.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/progression/outreach/Emailer.h"
#include "game/progression/outreach/RateUsPrompt.h"
#include "game/progression/outreach/SocialPrize.h"
#include "tests/game/ui/menus/FirstSceneFixture.h"

namespace outreachtest {
namespace {

using namespace engine;
using menustest::FirstScene;

// Works on the first scene itself through object paths: a test presses the scene's buttons, steps
// frames so that menus and components can react, and checks what is shown, stored or sent to the
// recorded services. The paths of the offer and the links are kept here, so a renamed scene object
// needs one change. OpenTutorialMenu goes through a button of the start menu, which therefore has
// to be on screen when it is called.
class OutreachScene : public FirstScene {
 protected:
  static constexpr const char* kOffer = "Menus/TutorialMenu/Content/TutorialOffer";
  static constexpr const char* kLinks = "Menus/StartMenu/Content/OutreachLinks";
  void OpenTutorialMenu() {
    Press("Menus/StartMenu/Content/Buttons/TutorialButton");
    // Gives the menu switch its frames before anything inside the new menu is looked up.
    world.Step(2);
  }
};

TEST_F(OutreachScene, TheStartScreenCarriesTheLinksTheQuestionAndTheTicker) {
  // Lets the components get past their first frames, in which launches are counted and the
  // promotion button removes itself.
  world.StepSeconds(1);
  ASSERT_NE(At(kLinks), nullptr);
  ASSERT_NE(game::SocialPrize::Instance(), nullptr);
  // The service sits beside the menus and not inside the start menu, so it stays active when
  // another menu opens. The unlock test below depends on that.
  EXPECT_EQ(&game::SocialPrize::Instance()->gameObject(), At("Menus/OutreachServices"));
  EXPECT_NE(game::Emailer::Instance(), nullptr);
  auto* rate = At(kLinks)->GetComponent<game::RateUsPrompt>();
  ASSERT_NE(rate, nullptr);
  ASSERT_TRUE(rate->prompt);
  // This is launch 1 and the prompt first comes at launch 4, so it must be connected but hidden.
  EXPECT_EQ(PlayerPrefs::GetInt("gameLaunchesRateUs"), 1);
  EXPECT_FALSE(rate->prompt->activeSelf());
  EXPECT_FALSE(rate->link.empty());
  EXPECT_EQ(GameObject::Find("PromoButton"), nullptr) << "never on the first launch";
  EXPECT_EQ(PlayerPrefs::GetInt("numSessions"), 1);

  Press(std::string(kLinks) + "/Links/Leaderboard");
  Press(std::string(kLinks) + "/Links/Ranks");
  // Both buttons lead to the same leaderboard view, and each press counts once.
  EXPECT_EQ(services->games->leaderboardViews(), 2);
  Press(std::string(kLinks) + "/Links/Support");
  Press(std::string(kLinks) + "/Links/Discord");
  ASSERT_EQ(services->urls->opened().size(), 2u);
  // rfind from position 0 can match only at the very start, so a result of 0 means that the
  // address begins with mailto:.
  EXPECT_EQ(services->urls->opened()[0].rfind("mailto:", 0), 0u);
  EXPECT_EQ(services->urls->opened()[1], "https://discord.gg/marrowfell");

  world.StepSeconds(2);
  const Text* tip = GameObject::Find("Menus/StartMenu/Content/TipsTicker/Tip/Text")->GetComponent<Text>();
  ASSERT_NE(tip, nullptr);
  // Which tip is up is left open; only the colon and space between its two parts are checked.
  EXPECT_NE(tip->text.find(": "), std::string::npos) << tip->text;
}

// A wardrobe entry waiting for its unlock.
class SceneEntryProbe : public Behaviour {
 public:
  int unlocks = 0;
  void Unlock() { ++unlocks; }
};
MF_COMPONENT(SceneEntryProbe);

TEST_F(OutreachScene, AnUnlockStartedFromAnotherMenuStillComesBack) {
  Press("Menus/StartMenu/Content/Buttons/LockerButton");
  world.Step(2);
  // The test proves something only while the menu holding the links is hidden, so this has to be
  // true first.
  ASSERT_FALSE(Shown("Menus/StartMenu/Content"));
  auto* entry = GameObject::Create("Entry")->AddComponent<SceneEntryProbe>();
  game::SocialPrize::Instance()->OpenFacebook(*entry);
  // The Facebook page needs this frame before it opens, and it must open although the start menu
  // is hidden.
  world.Step();
  EXPECT_EQ(services->urls->opened(), std::vector<std::string>{"https://www.facebook.com/marrowfell"});
  World::BroadcastApplicationPause(true);
  World::BroadcastApplicationPause(false);
  EXPECT_EQ(entry->unlocks, 1);
  EXPECT_TRUE(Shown("Windows/ConfirmationWindow/Window"));
}

TEST_F(OutreachScene, SkippingTheTutorialStoresItAndTheOfferLeavesTheMenu) {
  OpenTutorialMenu();
  ASSERT_TRUE(Shown(kOffer));
  Press(std::string(kOffer) + "/Skip");
  EXPECT_TRUE(game::GameController::HasDoneTutorial());
  // The offer goes away at once, while its menu is still open.
  EXPECT_FALSE(Shown(kOffer));
  // Leaving and coming back checks that the stored flag, and not just the press, keeps the offer
  // away.
  Press("Menus/TutorialMenu/Content/SwitchButton");
  world.Step(2);
  OpenTutorialMenu();
  EXPECT_EQ(GameObject::Find(kOffer), nullptr);
}

TEST_F(OutreachScene, PlayingTheTutorialCreatesTheTutorialRoom) {
  ASSERT_NE(game::NetworkManagerQor::Instance(), nullptr);
  // Offline mode lets the room be created without a server, so Play can lead into it at once.
  game::NetworkManagerQor::Instance()->EnterOfflineMode(false);
  OpenTutorialMenu();
  Press(std::string(kOffer) + "/Play");
  ASSERT_TRUE(net::DefaultClient().inRoom());
  const std::int32_t* map = net::DefaultClient().room()->customProperties.Get<std::int32_t>("map");
  // The property is looked up by name and may be absent, so the pointer is checked before its
  // value is read.
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(*map, 4);
  EXPECT_FALSE(game::GameController::HasDoneTutorial()) << "only finishing it stores that";
}

}  // namespace
}  // namespace outreachtest
