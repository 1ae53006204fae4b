// The bot at work: fire timing by difficulty, the EASY cycle, the off-screen violence ramp, line
// of sight and its breaks, weapon choice, the grenade gate, links, and the aim reset.
#include <memory>
#include <vector>

#include "BotFixture.h"
#include "engine/core/Time.h"
#include "game/combat/weapons/Gun.h"

namespace bottest {
namespace {

using game::Gun;

// Places bots at fixed points in a stepped world, overwrites their timers, ranges, ammunition and
// thresholds by hand, and reads back the fields they hold a known number of frames later. The
// tests with a human target begin with Facing, which creates the pair, silences the weapon choice
// and aims the bot; the others build their own bots. A field set by hand has to be written before
// the world steps, because the bot acts on it during the step. The difficulty is a static shared
// by the bots.
class BotMovement : public BotWorld {
 protected:
  // A bot facing +z with a human `distance` ahead of it, the weapon choice held off.
  AIPlayer* Facing(float distance, NetworkedPlayer*& human, Difficulty difficulty) {
    GameController::difficulty = difficulty;
    AIPlayer* bot = Bot({-10, 0, -15});
    human = Human({-10, 0, -15 + distance});
    // A check time of 1e9 lies beyond the end of any test here, so the gun stays as it is. Tests
    // of the weapon choice put it back to 0 to make the check due.
    bot->nextBestWeaponCheck = 1e9f;
    bot->pauseFiringUntil = 0;
    Aim(bot, human);
    return bot;
  }
  // Makes a new copy of the default descriptor on each call, so setting the type leaves the
  // default alone and two carried guns never share a pointer.
  static Gun::DescriptorPtr Carried(Gun::Type type) {
    auto d = std::make_shared<Gun::GunDescriptor>(Gun::DefaultDescriptor());
    d->type = type;
    return d;
  }
};

TEST_F(BotMovement, ProFiresTheFrameAfterAClearSight) {
  NetworkedPlayer* human = nullptr;
  AIPlayer* bot = Facing(5, human, Difficulty::PRO);
  // The first frame only records when the wish to fire began (-1 means no wish); the shot comes
  // with the second. Reading both fields between the two steps is what proves the one-frame delay.
  world.Step();
  EXPECT_NE(bot->fireIntentStart, -1);
  EXPECT_FALSE(bot->IsFiring());
  world.Step();
  EXPECT_TRUE(bot->IsFiring());
}

TEST_F(BotMovement, TargetAtOrBeyondRangeIsNeitherAimedNorFired) {
  NetworkedPlayer* human = nullptr;
  AIPlayer* bot = Facing(5, human, Difficulty::PRO);
  // Range and distance are both 5, so this tests the boundary itself. Five frames are more than
  // the two a PRO bot needs to fire.
  bot->range = 5;
  world.Step(5);
  EXPECT_EQ(bot->fireIntentStart, -1);
  EXPECT_FALSE(bot->IsFiring());
}

TEST_F(BotMovement, BlockedSightHoldsFireAndAClearOneStopsAnyWaitingWish) {
  NetworkedPlayer* human = nullptr;
  AIPlayer* bot = Facing(6, human, Difficulty::PRO);
  // The bot stands at z -15 and the human at -9, so a wall at -12 cuts the line between them.
  // Switching it off and on again opens and closes the sight without moving anyone.
  GameObject* wall = Wall({-10, 1, -12}, {4, 3, 0.5f});
  world.Step(3);
  EXPECT_FALSE(bot->IsFiring());
  wall->SetActive(false);
  world.Step(2);
  EXPECT_TRUE(bot->IsFiring());
  wall->SetActive(true);
  world.Step();
  EXPECT_FALSE(bot->IsFiring());
  // Losing sight also clears the start of the wish, so time gathered before the break is not
  // carried into the next sighting.
  EXPECT_EQ(bot->fireIntentStart, -1);
}

TEST_F(BotMovement, EasyAgainstAHumanFiresInBurstsOfItsCycle) {
  NetworkedPlayer* human = nullptr;
  AIPlayer* bot = Facing(5, human, Difficulty::EASY);
  // Phase lengths of the cycle (free, held, free, ...) as the bot sees them.
  std::vector<double> phases;
  bool paused = false;
  // Negative until the cycle's job is first seen, so the time before the cycle starts is not
  // measured as a phase.
  double since = -1;
  bool everFired = false, firedWhilePaused = false, pausedBefore = false;
  const double start = Time::time;
  while (Time::time < start + 30) {
    world.Step();
    if (bot->easyPauseJob.valid() && since < 0) since = Time::time;
    everFired = everFired || bot->IsFiring();
    // The cycle's job runs after the bot's step: the bot sees a change the frame after it.
    firedWhilePaused = firedWhilePaused || (pausedBefore && bot->easyPause && bot->IsFiring());
    pausedBefore = bot->easyPause;
    // A phase is stored only when the flag flips. As `paused` starts false, entry 0 is a free
    // phase, entry 1 a held one, and so on.
    if (since >= 0 && bot->easyPause != paused) {
      phases.push_back(Time::time - since);
      since = Time::time;
      paused = bot->easyPause;
    }
  }
  EXPECT_TRUE(everFired);
  EXPECT_FALSE(firedWhilePaused);
  // A free and a held phase last at most 4 + 2 = 6 s together, so 30 s has ample room for four.
  // Without this check the loop below would pass on an empty list.
  ASSERT_GE(phases.size(), 4u);
  for (std::size_t i = 0; i < phases.size(); ++i) {
    // Even entries are free phases of 2.5 to 4 s, odd ones held phases of up to 2 s. The 0.05 s of
    // slack allows for changes being seen only at whole frames.
    const double lo = i % 2 == 0 ? 2.5 : 0, hi = i % 2 == 0 ? 4 : 2;
    EXPECT_GE(phases[i], lo - 0.05) << i;
    EXPECT_LE(phases[i], hi + 0.05) << i;
  }
}

TEST_F(BotMovement, EasyAgainstABotIsNotHeld) {
  GameController::difficulty = Difficulty::EASY;
  AIPlayer* bot = Bot({-10, 0, -15});
  AIPlayer* other = Bot({-10, 0, -10});
  bot->nextBestWeaponCheck = 1e9f;
  other->violentOffScreen = true;
  // It takes the whole burst and never answers it.
  other->health = other->healthTarget = other->maxHealth = 1e6f;
  other->range = 0;
  // With a threshold of 1 the bot does not turn violent through its own ramp, however long it
  // runs; the ramp test below has the same value still false after 300 s.
  bot->violentOffScreenThreshold = 1;
  Aim(bot, other);
  world.StepSeconds(2.2);
  EXPECT_TRUE(bot->IsFiring());
  world.StepSeconds(10);
  EXPECT_TRUE(bot->IsFiring());
  // Two samples of firing could both fall into free phases, so the job that was never started is
  // the real evidence that no cycle runs.
  EXPECT_FALSE(bot->easyPauseJob.valid());
}

TEST_F(BotMovement, OffScreenViolenceRampsOverTheFirstMinutesAndLatches) {
  AIPlayer* bot = Bot({-10, 0, -15});
  world.StepSeconds(1);
  struct Case {
    float threshold, elapsed;
    bool violent;
  };
  // The rows fit a ramp from 0.5 to 1 over 210 s that must exceed the threshold. At 104 s it is
  // 0.5 + 0.5 * 104 / 210 = 0.748, below 0.75; at 106 s it is 0.752, above it. A threshold of 0.5
  // fails at the start and 1 fails even past the end, since equality is not enough.
  const Case cases[] = {{0.75f, 104, false}, {0.75f, 106, true}, {0.49f, 0, true},
                        {0.5f, 0, false},    {1, 300, false},    {0.99f, 300, true}};
  for (const Case& c : cases) {
    // The result latches, so without this reset a violent row would make the rows after it violent
    // too.
    bot->violentOffScreen = false;
    bot->violentOffScreenThreshold = c.threshold;
    bot->violentOffScreenStart = Time::time - c.elapsed;
    bot->fullViolenceTime = bot->violentOffScreenStart + 210;
    EXPECT_EQ(bot->ViolentOffScreen(), c.violent) << c.threshold << " after " << c.elapsed;
  }
  // Starting the ramp anew puts it back at 0.5, below the 0.99 left by the last row, so only the
  // latched flag can still give true.
  bot->violentOffScreenStart = Time::time;
  EXPECT_TRUE(bot->ViolentOffScreen());
}

TEST_F(BotMovement, ThirdSightLossOnAHumanGoesBerzerkAndStartsTheCountAgain) {
  NetworkedPlayer* human = nullptr;
  AIPlayer* bot = Facing(6, human, Difficulty::HARD);
  GameObject* wall = Wall({-10, 1, -12}, {4, 3, 0.5f});
  // Never seen clearly: the first loss names the target and counts nothing.
  world.Step(2);
  EXPECT_EQ(bot->numAimBreaks, 0);
  EXPECT_TRUE(bot->aimIsBroken);
  std::vector<int> counts;
  for (int i = 0; i < 3; ++i) {
    wall->SetActive(false);
    world.Step();
    EXPECT_FALSE(bot->aimIsBroken);
    wall->SetActive(true);
    // Two blocked frames add just one to the count: a break is counted when sight is lost, not for
    // each frame without it.
    world.Step(2);
    counts.push_back(bot->numAimBreaks);
  }
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 0}));
  // A bot target behind cover resets the count.
  wall->SetActive(false);
  world.Step();
  wall->SetActive(true);
  world.Step();
  EXPECT_EQ(bot->numAimBreaks, 1);
  // The other bot stands where the human does, behind the same wall, so only the kind of target
  // differs.
  AIPlayer* other = Bot({-10, 0, -9});
  Aim(bot, other);
  world.Step();
  EXPECT_EQ(bot->numAimBreaks, 0);
  EXPECT_FALSE(bot->lastAimBreakTarget);
}

TEST_F(BotMovement, WeaponChoicePrefersTheShotgunOnlyInsideFiveUnits) {
  struct Case {
    float distance;
    Gun::Type chosen;
  };
  for (const Case& c : {Case{4.9f, Gun::Type::SHOTGUN}, Case{5.0f, Gun::Type::RIFLE}}) {
    NetworkedPlayer* human = nullptr;
    AIPlayer* bot = Facing(c.distance, human, Difficulty::MEDIUM);
    // All three guns are carried, so the result depends on distance and not on what is missing. At
    // exactly 5 the rifle is taken, which makes the shotgun's limit exclusive.
    bot->shotgunDescriptor = Carried(Gun::Type::SHOTGUN);
    bot->rifleDescriptor = Carried(Gun::Type::RIFLE);
    bot->smgDescriptor = Carried(Gun::Type::SMG);
    bot->nextBestWeaponCheck = 0;
    bot->SelectBestWeapon();
    world.Step(3);
    ASSERT_TRUE(bot->currentGunDescriptor) << c.distance;
    EXPECT_EQ(bot->currentGunDescriptor->type, c.chosen) << c.distance;
    EXPECT_GT(bot->pauseFiringUntil, Time::time - 0.1f) << c.distance;
    // Both avatars go before the next row, which puts a new pair on the same line.
    bot->networkView()->Rpc("Remove", RpcTarget::All);
    Object::Destroy(&human->gameObject());
    world.Step();
  }
}

TEST_F(BotMovement, WithoutAmmunitionTheBotSwitchesToThePistolOnce) {
  NetworkedPlayer* human = nullptr;
  AIPlayer* bot = Facing(8, human, Difficulty::MEDIUM);
  bot->rifleDescriptor = Carried(Gun::Type::RIFLE);
  bot->rifleAmmo = 0;
  bot->currentGunDescriptor = bot->rifleDescriptor;
  bot->nextBestWeaponCheck = 0;
  bot->SelectBestWeapon();
  world.Step(3);
  EXPECT_EQ(bot->currentGunDescriptor, bot->pistolDescriptor);
  // The two seconds that follow make a second pause show up as a later time, so an unchanged value
  // means the pistol was not drawn again.
  const float pausedUntil = bot->pauseFiringUntil;
  world.StepSeconds(2);
  bot->nextBestWeaponCheck = 0;
  bot->SelectBestWeapon();
  EXPECT_EQ(bot->pauseFiringUntil, pausedUntil);
  EXPECT_GE(bot->nextBestWeaponCheck, Time::time + 0.5f);
}

TEST_F(BotMovement, GrenadeNeedsDistanceAndFacingButEveryTryRestartsTheTimer) {
  struct Case {
    float distance;
    bool thrown;
  };
  for (const Case& c : {Case{2.9f, false}, Case{4, true}}) {
    NetworkedPlayer* human = nullptr;
    AIPlayer* bot = Facing(c.distance, human, Difficulty::HARD);
    bot->aiController->SetEnabled(false);
    bot->grenades = 1;
    // Identity faces +z, where the human stands, so facing holds in both rows and distance alone
    // decides.
    bot->bodyRotation = Quaternion::identity;
    bot->nextGrenadeThrowTry = 0;
    bot->TryThrowGrenade();
    EXPECT_EQ(bot->grenades == 0, c.thrown) << c.distance;
    // Checked for the refused throw as well: a failed try also moves the next one 2 to 6 s ahead.
    EXPECT_GE(bot->nextGrenadeThrowTry, Time::time + 2) << c.distance;
    EXPECT_LE(bot->nextGrenadeThrowTry, Time::time + 6) << c.distance;
    bot->networkView()->Rpc("Remove", RpcTarget::All);
    Object::Destroy(&human->gameObject());
    world.Step();
  }
}

TEST_F(BotMovement, NewDestinationOnALinkWarpsTheAgentTheNextFrame) {
  AIPlayer* bot = Bot({15, 0, 0});
  bot->SetDestination({35, 0, 0});
  bool onLink = false;
  for (int i = 0; i < 600 && !onLink; ++i) {
    world.Step();
    // Being past x = 20 as well makes sure the bot is well on its way across before the
    // destination changes.
    onLink = bot->navAgent->isOnOffMeshLink() && bot->transform().position().x > 20;
  }
  ASSERT_TRUE(onLink);
  bot->SetDestination({10, 0, 5});
  // Setting the destination only raises the flag; the next step acts on it and clears it.
  EXPECT_TRUE(bot->cancelOffMeshLink);
  const Vector3 at = bot->transform().position();
  world.Step();
  EXPECT_FALSE(bot->cancelOffMeshLink);
  // The agent is brought to the bot and not the reverse, so the bot must not jump in that frame.
  EXPECT_EQ(bot->transform().position(), at);
  EXPECT_FALSE(bot->navAgent->isOnOffMeshLink());
  world.StepSeconds(2);
  EXPECT_LT(bot->transform().position().x, at.x);
}

TEST_F(BotMovement, BotWalksItsPathAndFacesWhereItGoes) {
  AIPlayer* bot = Bot({-15, 0, -15});
  bot->SetDestination({-15, 0, 5});
  world.StepSeconds(2);
  EXPECT_GT(bot->transform().position().z, -15 + 3);
  EXPECT_LT(Vector3::Angle(bot->bodyRotation * Vector3::forward, Vector3::forward), 5);
  EXPECT_GT(bot->moveVelocity.magnitude(), 1);
}

TEST_F(BotMovement, AimResetLiesSixUnitsAway) {
  AIPlayer* bot = Bot({-10, 0, -15});
  bot->ZeroSmoothedTarget();
  // Only the flat distance is 6; the target may lie at another height, so y is left out.
  const Vector3 d = bot->smoothedTarget - bot->transform().position();
  EXPECT_NEAR(Vector3(d.x, 0, d.z).magnitude(), 6, 1e-3f);
}

}  // namespace
}  // namespace bottest
