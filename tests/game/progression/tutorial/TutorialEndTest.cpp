// The fight's three ends (180 s, the player's death, no bot left) each run the last action
// once: bots still alive die, the end prompt shows with its first-time part, the end sound
// plays once, the HUD hides and the controls freeze.
#include "TutorialFixture.h"
#include "engine/core/Time.h"
#include "engine/net/NetworkView.h"
#include "game/match/world/PlayAreaWall.h"
#include "game/ui/menus/MenuMatchOverMP.h"

namespace tutorialtest {
namespace {

class TutorialEnd : public TutorialWorld {
 protected:
  // The script straight to the fight, as the second page's control would release it.
  TutorialManager* Fight() {
    TutorialManager* t = Enter();
    if (!t) return nullptr;
    t->tutorialStep = 10;
    t->AdvanceTutorial(10);
    world.Step();
    EXPECT_EQ(t->tutorialStep, 11);
    return t;
  }
  void ExpectEnded(TutorialManager* t) {
    EXPECT_EQ(t->tutorialStep, 12);
    EXPECT_TRUE(Shown(t->prompt6));
    EXPECT_TRUE(Shown(t->firstTutObj));
    EXPECT_FALSE(Shown(t->otherTutObj));
    EXPECT_FALSE(HudShown());
    EXPECT_TRUE(Frozen());
    EXPECT_EQ(Sounds("Gameplay_MatchEnd"), 1);
  }
};

TEST_F(TutorialEnd, TheFightEndsAfter180Seconds) {
  TutorialManager* t = Fight();
  ASSERT_NE(t, nullptr);
  // Nobody fights and the zone stays: only the cap can end it.
  for (game::AIPlayer* bot : FindObjectsOfType<game::AIPlayer>()) bot->gameObject().SetActive(false);
  game::PlayAreaWall::Instance()->SetEnabled(false);
  const double released = Time::time - world.frameSeconds();
  world.StepSeconds(released + 179.9 - Time::time);
  EXPECT_EQ(t->tutorialStep, 11);
  world.StepSeconds(0.2);
  ExpectEnded(t);
}

TEST_F(TutorialEnd, ThePlayersDeathEndsItThreeSecondsLaterAndTheBotsDie) {
  TutorialManager* t = Fight();
  ASSERT_NE(t, nullptr);
  Me()->Die(Vector3(0, 0, 1), 100);
  world.StepSeconds(2.9);
  EXPECT_EQ(t->tutorialStep, 11);
  world.StepSeconds(0.3);
  ExpectEnded(t);
  EXPECT_FALSE(game::MenuMatchOverMP::Instance()->donePopulate) << "no results for the tutorial";
  EXPECT_FALSE(t->GameHasEnded()) << "the base's end of the match does not run";
  for (game::AIPlayer* bot : FindObjectsOfType<game::AIPlayer>(true)) EXPECT_TRUE(bot->isDead);
  world.StepSeconds(6);
  EXPECT_EQ(BotCount(), 0);
  EXPECT_EQ(t->tutorialStep, 12);
  EXPECT_EQ(Sounds("Gameplay_MatchEnd"), 1) << "the bots leaving end nothing more";
}

TEST_F(TutorialEnd, TheLastBotGoneEndsItOneSecondLaterOnce) {
  TutorialManager* t = Fight();
  ASSERT_NE(t, nullptr);
  for (game::AIPlayer* bot : FindObjectsOfType<game::AIPlayer>())
    bot->networkView()->Rpc("Die", RpcTarget::All, Vector3(), 0.0f);
  double gone = -1;
  for (int i = 0; i < 60 * 10 && gone < 0; ++i) {
    world.Step();
    if (BotCount() == 0) gone = Time::time;
  }
  ASSERT_GE(gone, 0) << "dead bots destroy themselves";
  EXPECT_EQ(t->tutorialStep, 11);
  world.StepSeconds(0.9);
  EXPECT_EQ(t->tutorialStep, 11);
  world.StepSeconds(0.2);
  ExpectEnded(t);
  world.StepSeconds(5);
  EXPECT_EQ(Sounds("Gameplay_MatchEnd"), 1) << "the HUD's end of the game finds the step passed";
  EXPECT_TRUE(Shown(t->prompt6));
}

}  // namespace
}  // namespace tutorialtest
