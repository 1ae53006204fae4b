// A whole tutorial played headless frame by frame from its room: each action's prompt, freeze
// and HUD state, the tasks with their exact thresholds, the drops around the player, the stale
// timers, the bots released around the player, and the zone held until the fight.
#include <cmath>

#include "TutorialFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/net/NetworkView.h"
#include "game/match/loot/ClothingPickup.h"
#include "game/match/loot/GunPickup.h"
#include "game/match/world/PlayAreaWall.h"
#include "game/ui/UIManager.h"

namespace tutorialtest {
namespace {

using game::ClothingPickup;
using game::GunPickup;
using game::WorldPickup;

// The shown pickups of a kind.
template <class T>
std::vector<T*> ShownPickups() {
  std::vector<T*> out;
  // A picked-up item can stay active while hidden, so IsHidden decides and not the object's active
  // state.
  for (T* p : FindObjectsOfType<T>())
    if (!p->IsHidden()) out.push_back(p);
  return out;
}

// Height is left out, so a drop still in the air measures the same as one on the ground.
float Horizontal(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

void PickUp(WorldPickup* p) {
  // Sends the same request an avatar would, naming the player by view id. In the offline room the
  // local client answers as master.
  p->networkView()->Rpc("PickUp", RpcTarget::MasterClient, game::NetworkedPlayer::myPlayer->networkView()->viewId());
}

// The tests follow tutorialStep: at 1, 3, 5, 7 and 9 a prompt is open and the controls are frozen,
// at 2, 4, 6 and 8 a task runs, at 10 the loot falls and at 11 the fight is on. A task ends by its
// threshold or by its 15-s timer, so each check is timed to show which of the two moved the
// script.
class TutorialScript : public TutorialWorld {};

TEST_F(TutorialScript, APlayThroughShowsEachPromptFreezesBetweenTasksAndReleasesTheBots) {
  TutorialManager* t = Enter();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(game::MatchManager::isInTutorial);
  EXPECT_EQ(game::GameController::difficulty, game::Difficulty::EASY);
  EXPECT_LT(Horizontal(Me()->transform().position(), t->startPosition->position()), 0.5f) << "spawned at the start";
  EXPECT_EQ(BotCount(), 4);
  for (game::AIPlayer* bot : FindObjectsOfType<game::AIPlayer>()) EXPECT_FALSE(bot->hasSpawned);
  EXPECT_EQ(t->TotalPlayers(), 5);
  EXPECT_TRUE(Frozen()) << "frozen from creation";
  EXPECT_EQ(t->tutorialStep, 0);

  // Action 0, six seconds after creation.
  while (t->tutorialStep == 0 && Time::time < 7) world.Step();
  // The loop gives up at 7 s, so a prompt that never opens fails here instead of hanging the test.
  EXPECT_NEAR(Time::time, 6, 0.05);
  EXPECT_TRUE(Shown(t->prompt1));
  EXPECT_FALSE(HudShown());
  EXPECT_TRUE(Frozen());

  Press(t->prompt1);
  const double walkTimerAt = Time::time + 15;
  EXPECT_EQ(t->tutorialStep, 2);
  EXPECT_FALSE(Shown(t->prompt1));
  EXPECT_TRUE(HudShown());
  EXPECT_FALSE(Frozen());
  EXPECT_EQ(Sounds("Menu_Forward"), 1);

  // Walking: exactly 20 units is not enough; firing counts for nothing yet.
  t->PlayerShot(5);
  EXPECT_EQ(t->totalShootTime, 0);
  // Both values and their sum are exact in a float: 12.5 + 7.5 = 20, which must not pass. The
  // further 0.01 moves the step inside the call itself, without a frame.
  t->PlayerMoved(12.5f);
  t->PlayerMoved(7.5f);
  world.Step();
  EXPECT_EQ(t->tutorialStep, 2) << "20 units walked";
  t->PlayerMoved(0.01f);
  EXPECT_EQ(t->tutorialStep, 3);
  EXPECT_TRUE(Shown(t->prompt2));
  EXPECT_FALSE(HudShown());
  EXPECT_TRUE(Frozen());
  EXPECT_EQ(Sounds("Menu_Switch"), 1);

  world.StepSeconds(3);
  Press(t->prompt2);
  EXPECT_EQ(t->tutorialStep, 4);
  EXPECT_FALSE(Frozen());
  t->PlayerMoved(50);
  EXPECT_EQ(t->tutorialStep, 4);
  EXPECT_EQ(t->totalMoveDist, 20.01f) << "walking during the shooting task adds nothing";

  // The walking task's own 15-s timer fires now, in the shooting task: nothing happens.
  world.StepSeconds(walkTimerAt + 0.2 - Time::time);
  // The walking timer started about 3 s before the second prompt closed, so at 15.2 s the shooting
  // task is only some 12.2 s old. Its own 15-s timer is not due yet, and a change of step could
  // only come from the stale one.
  EXPECT_EQ(t->tutorialStep, 4);
  EXPECT_FALSE(Shown(t->prompt2));
  EXPECT_FALSE(Frozen());

  // Firing: exactly 2 s is not enough.
  t->PlayerShot(1);
  // 1 + 1 makes exactly 2 s, which must not pass; one more frame's worth does.
  t->PlayerShot(1);
  EXPECT_EQ(t->tutorialStep, 4);
  t->PlayerShot(1.0f / 60);
  EXPECT_EQ(t->tutorialStep, 5);
  EXPECT_TRUE(Shown(t->prompt3));
  EXPECT_FALSE(HudShown());
  EXPECT_TRUE(Frozen());
  // Taken before the step, as the guns are placed around where the player stood when the prompt
  // opened.
  const Vector3 at = Me()->transform().position();
  world.Step();
  std::vector<GunPickup*> smgs = ShownPickups<GunPickup>();
  ASSERT_EQ(smgs.size(), 5u) << "five SMGs around the player";
  for (GunPickup* g : smgs) {
    EXPECT_EQ(g->GetGunType(), game::GunType::SMG);
    const float d = Horizontal(g->transform().position(), at);
    EXPECT_GE(d, 1.9f);
    EXPECT_LE(d, 5.1f);
  }

  Press(t->prompt3);
  EXPECT_EQ(t->tutorialStep, 6);
  EXPECT_TRUE(t->smgAnimator->GetBool("Tutorial"));
  EXPECT_TRUE(HudShown());
  // The task is far from its 15-s timer, so the move to step 7 between 1.4 and 1.6 s can only come
  // from this pickup.
  PickUp(smgs[0]);
  world.StepSeconds(1.4);
  EXPECT_EQ(t->tutorialStep, 6) << "the SMG task ends 1.5 s after the SMG";
  world.StepSeconds(0.2);
  EXPECT_EQ(t->tutorialStep, 7);
  EXPECT_FALSE(t->smgAnimator->GetBool("Tutorial"));
  EXPECT_TRUE(Shown(t->prompt4));
  EXPECT_TRUE(Frozen());
  EXPECT_TRUE(ShownPickups<GunPickup>().empty()) << "the SMGs left lying are cleared";
  // The other SMGs have been cleared, so only the first pointer in the list may still be used.
  EXPECT_TRUE(smgs[0]->gameObject().activeSelf()) << "the one picked up stays as it is";
  world.Step();
  std::vector<ClothingPickup*> armour = ShownPickups<ClothingPickup>();
  ASSERT_EQ(armour.size(), 7u) << "seven armour pieces around the player";

  Press(t->prompt4);
  EXPECT_EQ(t->tutorialStep, 8);
  PickUp(armour[0]);
  // Three seconds is twice the 1.5-s delay, which shows that a single piece does not start it. The
  // second piece does, about 4.6 s into the task and well before the timer.
  world.StepSeconds(3);
  EXPECT_EQ(t->tutorialStep, 8) << "one armour piece is not enough";
  EXPECT_EQ(t->totalPickups, 1);
  PickUp(armour[1]);
  world.StepSeconds(1.4);
  EXPECT_EQ(t->tutorialStep, 8);
  world.StepSeconds(0.2);
  EXPECT_EQ(t->tutorialStep, 9);
  EXPECT_TRUE(Shown(t->prompt5));
  EXPECT_TRUE(Shown(t->prompt5_a));
  EXPECT_FALSE(Shown(t->prompt5_b));
  EXPECT_TRUE(ShownPickups<WorldPickup>().empty()) << "every shown pickup is cleared";
  EXPECT_FALSE(HudShown());
  EXPECT_TRUE(Frozen());

  // The zone waits for the fight, on its first circle of radius 80 around the zone's start.
  game::PlayAreaWall* zone = game::PlayAreaWall::Instance();
  ASSERT_NE(zone, nullptr);
  EXPECT_LT(Horizontal(zone->transform().position(), t->zoneStartPosition->position()), 1e-3f);
  // The wall's scale is its diameter: 2 x 80 = 160.
  EXPECT_FLOAT_EQ(zone->transform().localScale().x, 160);
  // Still the full second after all the earlier tasks, so the countdown has not begun.
  EXPECT_EQ(zone->remainingTimeToStart, 1);
  EXPECT_FALSE(game::PlayAreaWall::playZoneActive);

  Press(t->prompt5_a);
  EXPECT_EQ(t->tutorialStep, 10);
  EXPECT_TRUE(Shown(t->prompt5_b));
  EXPECT_FALSE(HudShown()) << "the HUD stays hidden while the loot falls";
  EXPECT_TRUE(Frozen());
  // The six batches are separated by five pauses of 0.05 s, about 0.25 s in all, so the rain is
  // over by now.
  world.StepSeconds(1);
  // A lower bound, because ammunition boxes beside the guns come on top of the fifty drops.
  EXPECT_GE(ShownPickups<WorldPickup>().size(), 50u) << "the loot rain";

  ASSERT_EQ(BotCount(), 4) << "the bots waited unspawned, never cleaned up";
  for (game::AIPlayer* bot : FindObjectsOfType<game::AIPlayer>()) EXPECT_FALSE(bot->hasSpawned);
  Press(t->prompt5_b);
  EXPECT_EQ(t->tutorialStep, 11);
  EXPECT_FALSE(Shown(t->prompt5));
  EXPECT_TRUE(Shown(t->playerCounter));
  EXPECT_TRUE(HudShown());
  EXPECT_FALSE(Frozen());
  EXPECT_TRUE(t->ShouldDoPlayZone());
  // Taken before the frame in which the bots appear, since they are placed relative to the player.
  const Vector3 me = Me()->transform().position();
  world.Step();
  for (game::AIPlayer* bot : FindObjectsOfType<game::AIPlayer>()) {
    EXPECT_TRUE(bot->hasSpawned);
    const Vector3 b = bot->transform().position();
    // With both axes offset, the distance on a square map runs from about 0.14 to 0.28 of its
    // side; the limits leave slack around that.
    EXPECT_GT(Horizontal(b, me), 30) << "released 0.1 to 0.2 of the map away on each axis";
    EXPECT_LT(Horizontal(b, me), 120);
  }
  // With the single step above, this is just over 0.9 s after the release; the next 0.3 s carry it
  // past 1 s.
  world.StepSeconds(0.9);
  EXPECT_FALSE(game::PlayAreaWall::playZoneActive);
  world.StepSeconds(0.3);
  EXPECT_TRUE(game::PlayAreaWall::playZoneActive) << "the first shrink starts 1 s after the release";
  EXPECT_EQ(t->tutorialStep, 11);
}

TEST_F(TutorialScript, WithNoTaskDoneEachTimerMovesTheScriptOn) {
  TutorialManager* t = Enter();
  ASSERT_NE(t, nullptr);
  // Steps to an absolute time just past the first prompt's 6 s, however long Enter took.
  world.StepSeconds(6.1 - Time::time);
  Press(t->prompt1);
  // 14.9 s stays short of the timer and the next 0.2 s pass it. Later tasks step 15.1 s in one go,
  // each counted from the press that closed its prompt.
  world.StepSeconds(14.9);
  EXPECT_EQ(t->tutorialStep, 2);
  world.StepSeconds(0.2);
  EXPECT_EQ(t->tutorialStep, 3);
  Press(t->prompt2);
  world.StepSeconds(15.1);
  EXPECT_EQ(t->tutorialStep, 5);
  Press(t->prompt3);
  world.StepSeconds(15.1);
  EXPECT_EQ(t->tutorialStep, 7) << "no SMG picked up: 15 s after the prompt closed";
  Press(t->prompt4);
  world.StepSeconds(15.1);
  EXPECT_EQ(t->tutorialStep, 9);
  EXPECT_TRUE(Shown(t->prompt5_a));
  // The clock is now near 6.1 + 4 x 15.1 = 66.5 s.
  EXPECT_EQ(BotCount(), 4) << "a minute on, the unspawned bots are still there";
}

TEST_F(TutorialScript, TheAvatarsOwnStepsAndShotsCountForTheirTasks) {
  TutorialManager* t = Enter();
  ASSERT_NE(t, nullptr);
  world.StepSeconds(6.1 - Time::time);
  // The move stick held forward while the controls are frozen moves nothing.
  game::InputManager::moveStart_screen = Vector3(320, 200, 0);
  // The stick's offset is the current point minus the start: 60 pixels up the screen, none
  // sideways.
  game::InputManager::curMove_screen = Vector3(320, 260, 0);
  const Vector3 from = Me()->transform().position();
  world.StepSeconds(1);
  EXPECT_EQ(Horizontal(Me()->transform().position(), from), 0);
  Press(t->prompt1);
  // The walk gets 14 s, one less than the timer, so reaching step 3 proves that the distance did
  // it.
  const double pressed = Time::time;
  while (t->tutorialStep == 2 && Time::time < pressed + 14) world.Step();
  // Bringing the current point back to the start lets go of the stick.
  game::InputManager::curMove_screen = game::InputManager::moveStart_screen;
  EXPECT_EQ(t->tutorialStep, 3) << "walked the 20 units before the timer";
  EXPECT_GT(t->totalMoveDist, 20);
  // Holds because the walk is a straight line; a path with turns would be longer than the distance
  // between its ends.
  EXPECT_NEAR(Horizontal(Me()->transform().position(), from), t->totalMoveDist, 1.0f);

  // The fire button held: the avatar's firing loop counts its frames.
  Press(t->prompt2);
  // The button stays down until OnUpShort, so the firing time builds up frame by frame. Five
  // seconds is ample for the 2-s threshold and far below the task's timer.
  game::UIManager::Instance()->OnDownShort();
  const double firing = Time::time;
  while (t->tutorialStep == 4 && Time::time < firing + 5) world.Step();
  game::UIManager::Instance()->OnUpShort();
  EXPECT_EQ(t->tutorialStep, 5);
  EXPECT_GT(t->totalShootTime, 2);
  EXPECT_LT(Time::time - firing, 3);
}

TEST_F(TutorialScript, PromptControlsOutOfTurnDoNothing) {
  TutorialManager* t = Enter();
  ASSERT_NE(t, nullptr);
  // A number counts only when it equals the current step. At step 0 the 1 is ignored, at step 1
  // the 3 and 12 are, and of the last two calls the first moves to 2, which makes the second
  // stale.
  t->AdvanceTutorial(1);
  EXPECT_EQ(t->tutorialStep, 0) << "before its prompt shows";
  world.StepSeconds(6.1 - Time::time);
  t->AdvanceTutorial(3);
  t->AdvanceTutorial(12);
  EXPECT_EQ(t->tutorialStep, 1);
  EXPECT_TRUE(Shown(t->prompt1));
  t->AdvanceTutorial(1);
  t->AdvanceTutorial(1);
  EXPECT_EQ(t->tutorialStep, 2);
  EXPECT_EQ(Sounds("Menu_Forward"), 1) << "the action ran once";
}

}  // namespace
}  // namespace tutorialtest
