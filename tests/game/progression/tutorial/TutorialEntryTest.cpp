// The tutorial's entry: declining the offer, objects that leave once the tutorial is done, and
// the hold-both-buttons screen with its countdown and beeps.
#include "TutorialEntryFixture.h"

#include "engine/ui/Text.h"
#include "game/core/profile/GameController.h"
#include "game/progression/tutorial/DestroyIfDoneTutorial.h"
#include "game/progression/tutorial/TutBut.h"
#include "game/progression/tutorial/TutorialButton.h"
#include "game/progression/tutorial/TutorialScreen.h"
#include "game/ui/UIManager.h"

namespace tutorialentry {
namespace {

using game::GameSound;
using game::TutorialScreen;

using TutorialEntry = EntryWorld;

TEST_F(TutorialEntry, DecliningStoresTheTutorialAsDoneAndMarkedObjectsVanishWhenNextEnabled) {
  auto* hint = Make<game::DestroyIfDoneTutorial>("Hint");
  // The Ref turns false once its object is destroyed, so it can be tested after that, when the raw
  // component pointer can no longer be used.
  const Ref<GameObject> hintObject(&hint->gameObject());
  auto* offer = Make<game::TutBut>("Offer");
  world.Step();
  EXPECT_TRUE(hintObject) << "the tutorial is not done yet";

  offer->OnPressed(false);
  EXPECT_TRUE(game::GameController::HasDoneTutorial());
  EXPECT_EQ(PlayerPrefs::GetInt("didTutorial"), 1);
  EXPECT_EQ(Plays(GameSound::Menu_TitleSound), 0) << "declining plays no title sound";
  // The tutorial is now done, yet an object that was already enabled stays, because the check is
  // not repeated every frame.
  world.Step();
  EXPECT_TRUE(hintObject) << "only an enabling checks";

  // Switching off and on gives the object a new enabling, and with it the check; the object is
  // gone after the next frame.
  hintObject->SetActive(false);
  hintObject->SetActive(true);
  world.Step();
  EXPECT_FALSE(hintObject);

  // Creating an active object enables it too, so it removes itself without being switched.
  auto* later = Make<game::DestroyIfDoneTutorial>("LaterHint");
  const Ref<GameObject> laterObject(&later->gameObject());
  world.Step();
  EXPECT_FALSE(laterObject) << "created after the tutorial was done";
}

// This world holds no network manager to start the tutorial with, so accepting must end after the
// sound and leave the tutorial not done.
TEST_F(TutorialEntry, AcceptingWithoutANetworkManagerOnlyPlaysTheTitleSound) {
  Make<game::TutBut>("Offer")->OnPressed(true);
  EXPECT_EQ(Plays(GameSound::Menu_TitleSound), 1);
  EXPECT_FALSE(game::GameController::HasDoneTutorial());
}

// Builds the hold screen by hand: two buttons, a countdown label and a UIManager whose HUD starts
// hidden. The screen closes itself on its first frame, so the countdown tests call Reopen first,
// then set the buttons with Hold and step the world.
class HoldScreen : public EntryWorld {
 protected:
  HoldScreen() {
    // The flag is static and is set when the screen closes, so it is cleared here and again in the
    // destructor to keep tests independent.
    TutorialScreen::hasDoneTutorial = false;
    GameObject* hud = GameObject::Create("Hud");
    gameplayUI = GameObject::Create("GameplayUI");
    // Hidden at the start, so that finding it active later proves the screen showed it. The
    // UIManager sits on another object and stays active meanwhile.
    gameplayUI->SetActive(false);
    ui = hud->AddComponent<game::UIManager>();
    ui->gameplayUI = gameplayUI;
    screen = Make<TutorialScreen>("TutorialScreen");
    left = Make<game::TutorialButton>("Left", &screen->gameObject());
    right = Make<game::TutorialButton>("Right", &screen->gameObject());
    label = Make<Text>("Countdown", &screen->gameObject());
    screen->leftButton = left;
    screen->rightButton = right;
    screen->countdownText = label;
  }
  ~HoldScreen() override { TutorialScreen::hasDoneTutorial = false; }

  // Writes the flags directly, without pointer events; the screen reads them on the next step.
  void Hold(bool l, bool r) {
    left->isPressed = l;
    right->isPressed = r;
  }
  // Shows the screen again after it closed itself at its first frame.
  void Reopen() {
    world.Step();
    ASSERT_FALSE(screen->gameObject().activeSelf());
    // The first closing showed the HUD. It is hidden again so that the closing under test has
    // something to show.
    gameplayUI->SetActive(false);
    screen->gameObject().SetActive(true);
  }

  Ref<GameObject> gameplayUI;
  game::UIManager* ui = nullptr;
  TutorialScreen* screen = nullptr;
  game::TutorialButton *left = nullptr, *right = nullptr;
  Text* label = nullptr;
};

TEST_F(HoldScreen, ClosesItselfAtItsFirstFrameAndShowsTheGameplayHud) {
  EXPECT_TRUE(screen->gameObject().activeSelf());
  world.Step();
  EXPECT_TRUE(TutorialScreen::hasDoneTutorial);
  EXPECT_FALSE(screen->gameObject().activeSelf());
  EXPECT_TRUE(gameplayUI->activeSelf());
  // The first closing happens without any countdown, so the hold time is still at its full value.
  EXPECT_EQ(screen->timeToHold, TutorialScreen::kHoldSeconds);
}

TEST_F(HoldScreen, HoldingBothCountsThreeTwoOneWithAShortBeepAtEachChangeThenCloses) {
  Reopen();
  Hold(true, true);
  std::vector<std::string> shown;
  int frames = 0;
  // The cap ends the loop if the screen does not close; the count itself takes about three
  // seconds.
  while (screen->gameObject().activeSelf() && frames < 400) {
    world.Step();
    ++frames;
    // Records a text when it differs from the last one, and only while the screen is open, so
    // whatever the label holds at closing is left out.
    if (screen->gameObject().activeSelf() && (shown.empty() || shown.back() != label->text)) shown.push_back(label->text);
  }
  // The time runs down from 4 and the label shows its whole part: just under 4 reads 3, and 1.5
  // reads 1. The screen closes as the time reaches 1, after three seconds.
  EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_EQ(Plays(GameSound::Tutorial_ShortBeep), 3) << "the first on the first frame of holding";
  EXPECT_EQ(Plays(GameSound::Tutorial_LongBeep), 1);
  EXPECT_NEAR(frames * world.frameSeconds(), 3.0, 2 * world.frameSeconds());
  EXPECT_TRUE(gameplayUI->activeSelf());
}

TEST_F(HoldScreen, OneButtonNeverCountsAndReleasingEitherRestartsFromFour) {
  Reopen();
  for (auto [l, r] : {std::pair{true, false}, std::pair{false, true}}) {
    Hold(l, r);
    // Five seconds is longer than a full count, so one button held alone would have closed the
    // screen if it counted.
    world.StepSeconds(5);
    EXPECT_TRUE(screen->gameObject().activeSelf());
    EXPECT_EQ(screen->timeToHold, TutorialScreen::kHoldSeconds);
    EXPECT_EQ(label->text, "");
  }
  EXPECT_EQ(Plays(GameSound::Tutorial_ShortBeep), 0);

  Hold(true, true);
  world.StepSeconds(2.5);
  EXPECT_EQ(label->text, "1");
  // One frame with a single button released is enough to restore the full time and clear the
  // label.
  Hold(true, false);
  world.Step();
  EXPECT_EQ(screen->timeToHold, TutorialScreen::kHoldSeconds);
  EXPECT_EQ(label->text, "");

  Hold(true, true);
  // Had the count gone on from 1.5, the screen would have closed half a second into this hold.
  // Started afresh, it stands at 1.5 again and stays open.
  world.StepSeconds(2.5);
  EXPECT_TRUE(screen->gameObject().activeSelf()) << "the count started again from 4";
  // Each of the two counts passed 3, 2 and 1, giving three beeps apiece. Neither finished, so the
  // long beep is absent.
  EXPECT_EQ(Plays(GameSound::Tutorial_ShortBeep), 6);
  EXPECT_EQ(Plays(GameSound::Tutorial_LongBeep), 0);
}

TEST_F(HoldScreen, PointerDownAndUpSetTheButtonsPressedFlag) {
  PointerEventData e;
  left->OnPointerDown(e);
  EXPECT_TRUE(left->isPressed);
  left->OnPointerUp(e);
  EXPECT_FALSE(left->isPressed);
}

// Repeats the sequence on the real template, which must bring its buttons and label already wired.
TEST_F(TutorialEntry, TheScreenTemplateClosesAtOnceAndCountsWhenBothHalvesAreHeld) {
  GameObject* g = Instantiate(Templates::Load("UI/TutorialScreen"));
  ASSERT_NE(g, nullptr);
  auto* screen = g->GetComponent<TutorialScreen>();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(screen->leftButton && screen->rightButton && screen->countdownText);
  world.Step();
  EXPECT_FALSE(g->activeSelf());
  g->SetActive(true);
  screen->leftButton->isPressed = screen->rightButton->isPressed = true;
  // 4 - 1.5 = 2.5, shown as 2. The further 1.6 s make 3.1, just past the three seconds at which
  // the screen closes.
  world.StepSeconds(1.5);
  EXPECT_EQ(screen->countdownText->text, "2");
  world.StepSeconds(1.6);
  EXPECT_FALSE(g->activeSelf());
  World::Destroy(g, 0);
  // This test runs on the plain entry world, whose teardown does not belong to HoldScreen, so it
  // clears the static flag itself.
  TutorialScreen::hasDoneTutorial = false;
}

}  // namespace
}  // namespace tutorialentry
