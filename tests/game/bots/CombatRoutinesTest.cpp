// The combat routines' destinations with scripted draws, the push thresholds, the ends of a
// flight and berserk.
#include <cmath>

#include "ControllerFixture.h"
#include "engine/core/Quaternion.h"
#include "game/combat/weapons/Gun.h"

namespace controllertest {
namespace {

using game::Gun;
using game::Job;

float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The routines run here as jobs of their own beside an idle, unspawned bot, so that no other
// routine draws or moves it; the enemy stands still.
class CombatRoutinesTest : public ControllerWorld {
 protected:
  void SetUp() override {
    ControllerWorld::SetUp();
    ai = Bot("Bot", {0, 0, 0});
    bot = ai->aiPlayer.get();
    bot->hasSpawned = false;
    enemy = Avatar("Enemy", {10, 0, 0});
    world.StepSeconds(4);
    ai->SetTarget(enemy, true);
  }
  void Arm() {
    bot->smgDescriptor = std::make_shared<Gun::GunDescriptor>();
    bot->smgAmmo = 30;
  }
  Vector3 Heading(float v) const { return Quaternion::AngleAxis(360 * v, Vector3::up) * Vector3::forward; }

  AIController* ai = nullptr;
  AIPlayer* bot = nullptr;
  NetworkedPlayer* enemy = nullptr;
  std::vector<Job> jobs;
};

TEST_F(CombatRoutinesTest, TheBandHoldsThePreferredDistanceTurnedByUpTo15Degrees) {
  ai->preferredDistance = 4;
  ai->lastHit = ai->lastShootTime = Time::time + 100;
  Random::Script({1.0f, 0.0f});  // +15 degrees, then the shortest wait
  jobs.emplace_back(ai->KeepPreferredDistance());
  world.Step(1);
  const Vector3 expected = enemy->transform().position() +
                           Quaternion::AngleAxis(15, Vector3::up) * Vector3(-1, 0, 0) * 4;
  EXPECT_LT(Flat(Destination(ai), expected), 0.05f) << Destination(ai);

  // Inside the band (2.8 to 4.8 from the target) nothing is set.
  Place(ai, {6.5f, 0, 0});
  ai->GetComponent<NavMeshAgent>()->ResetPath();
  Random::Script({0.0f});
  world.StepSeconds(0.55);
  EXPECT_FALSE(ai->GetComponent<NavMeshAgent>()->hasPath());

  // Standing on the target: out along a random heading.
  Place(ai, {10, 0, 0.5f});
  Random::Script({0.25f, 0.5f, 0.0f});  // heading 90 degrees (+x), no turn, shortest wait
  world.StepSeconds(0.5);
  EXPECT_LT(Flat(Destination(ai), {14, 0, 0}), 0.05f) << Destination(ai);
}

TEST_F(CombatRoutinesTest, WithoutHitsOrShotsFor5SecondsTheBotRushesTo2Point5) {
  ai->lastHit = Time::time - 5.5f;
  ai->lastShootTime = Time::time - 5.5f;
  Random::Script({0.25f, 0.0f});
  jobs.emplace_back(ai->KeepPreferredDistance());
  world.Step(1);
  EXPECT_LT(Flat(Destination(ai), {12.5f, 0, 0}), 0.05f) << Destination(ai);
  // One of the two recent enough holds the band instead.
  ai->lastShootTime = Time::time - 4;
  ai->preferredDistance = 3;
  Random::Script({0.5f, 0.0f});
  world.StepSeconds(0.52);
  EXPECT_LT(Flat(Destination(ai), {7, 0, 0}), 0.05f) << Destination(ai);
}

TEST_F(CombatRoutinesTest, PushingClosesTo2AndRetreatingBacksOffTo15) {
  ai->lastHit = ai->lastShootTime = Time::time;
  Random::Script({0.5f, 0.0f});
  jobs.emplace_back(ai->CloseDistance());
  world.Step(1);
  EXPECT_LT(Flat(Destination(ai), {8, 0, 0}), 0.05f) << Destination(ai);
  jobs.back().Kill();

  Place(ai, {10, 0, 0});
  Random::Script({0.5f, 0.0f});  // exactly on the target: heading 180 degrees (-z)
  jobs.emplace_back(ai->KeepAwayFromTarget());
  world.Step(2);
  EXPECT_LT(Flat(Destination(ai), {10, 0, -15}), 0.05f) << Destination(ai);
  Place(ai, {4, 0, 0});
  world.StepSeconds(1.02);
  EXPECT_LT(Flat(Destination(ai), {-5, 0, 0}), 0.05f) << Destination(ai);
}

TEST_F(CombatRoutinesTest, DestinationsAreClampedIntoThePlayZone) {
  game::PlayAreaWall::playZoneActive = true;
  game::PlayAreaWall::playZoneRadius = 8;
  Place(ai, {14, 0, 0});
  jobs.emplace_back(ai->KeepAwayFromTarget());
  world.Step(2);
  EXPECT_LT(Flat(Destination(ai), {7, 0, 0}), 0.05f) << Destination(ai);
}

TEST_F(CombatRoutinesTest, PushThresholdsComparePlainHealthNumbers) {
  struct Row {
    float targetHealth, botHealth;
    bool needsGun, pushes;
  };
  const std::vector<Row> rows = {
      {0.3f, 0.5f, false, true},
      {0.31f, 0.9f, false, false},
      {0.1f, 0.49f, false, false},
      {0.1f, 0.9f, true, false},
  };
  for (const Row& r : rows) {
    ai->SetState(&ai->idleState);
    ai->SetTarget(enemy, true);
    bot->smgDescriptor.reset();
    if (!r.needsGun) Arm();
    enemy->health = r.targetHealth;
    bot->health = r.botHealth;
    jobs.emplace_back(ai->PushIfNecessary());
    world.StepSeconds(2.1);
    jobs.back().Kill();
    EXPECT_EQ(ai->state() == &ai->pushState, r.pushes) << r.targetHealth << " " << r.botHealth << " " << r.needsGun;
  }
}

TEST_F(CombatRoutinesTest, AFleeingBotRunsAwayAndGivesUpAfter5SecondsUnseen) {
  bot->health = 0.2f;
  ai->fleeThreshold = 0.5f;
  Place(enemy, {3, 0, 0});
  Random::Script({1.0f, 0.0f});  // a flight of 10 s, the shortest wait
  jobs.emplace_back(ai->Flee());
  world.Step(1);
  EXPECT_LT(Flat(Destination(ai), {-20, 0, 0}), 0.05f) << Destination(ai);
  // Out of sight from now on.
  Place(enemy, {40, 0, 0});
  const float lost = Time::time;
  EXPECT_TRUE(StepUntilState(ai, &ai->wanderState, 6.6));
  EXPECT_GT(Time::time - lost, 5);
  EXPECT_GE(ai->nextFlee - Time::time, 0.9f);
  EXPECT_LE(ai->nextFlee - Time::time, 3.05f);
}

TEST_F(CombatRoutinesTest, AFlightEndsWhenHealthRisesOrTimeRunsOut) {
  bot->health = 0.2f;
  ai->fleeThreshold = 0.5f;
  Place(enemy, {3, 0, 0});
  jobs.emplace_back(ai->Flee());
  world.StepSeconds(1);
  EXPECT_NE(ai->state(), &ai->wanderState);
  bot->health = 0.6f;
  EXPECT_TRUE(StepUntilState(ai, &ai->wanderState, 1.6));
  EXPECT_GE(ai->nextFlee - Time::time, 2.9f);
  EXPECT_LE(ai->nextFlee - Time::time, 5.05f);

  ai->SetState(&ai->idleState);
  bot->health = 0.2f;
  Random::Script({0.0f});  // a flight of 6 s
  jobs.emplace_back(ai->Flee());
  world.StepSeconds(5.9);
  EXPECT_EQ(ai->state(), &ai->idleState);
  EXPECT_TRUE(StepUntilState(ai, &ai->wanderState, 1.6));

  // A bot with a max health of 0 is not held in a flight.
  ai->SetState(&ai->idleState);
  bot->maxHealth = 0;
  jobs.emplace_back(ai->Flee());
  world.Step(1);
  EXPECT_EQ(ai->state(), &ai->wanderState);
}

TEST_F(CombatRoutinesTest, WhenTheNearestMeshPointIsFarFromTheFlightPointTheBotTurnsInstead) {
  bot->health = 0.2f;
  ai->fleeThreshold = 0.5f;
  Place(ai, {78, 0, 0});
  Place(enemy, {70, 0, 0});
  Random::Script({1.0f, 0.0f, 0.0f});  // flight length, no turn (straight at the enemy), wait
  jobs.emplace_back(ai->Flee());
  world.Step(1);
  EXPECT_LT(Flat(Destination(ai), {58, 0, 0}), 0.05f) << Destination(ai);
}

TEST_F(CombatRoutinesTest, ABerserkBotThrowsFirstThenCirclesItsTargetAt2) {
  bot->grenades = 1;
  ai->SetState(&ai->berzerkState);
  world.Step(2);
  EXPECT_EQ(bot->grenades, 0);
  EXPECT_EQ(Running(ai->berzerkState), 2);  // failsafe and its own: no circling yet
  world.StepSeconds(2.05);
  EXPECT_EQ(Running(ai->berzerkState), 3);
  EXPECT_LT(std::fabs(Flat(Destination(ai), enemy->transform().position()) - 2), 0.05f);
  EXPECT_EQ(ai->state(), &ai->berzerkState);

  // A new target ends it at the next frame.
  NetworkedPlayer* other = Avatar("Other", {-10, 0, 0});
  ai->SetTarget(other, true);
  world.Step(1);
  EXPECT_EQ(ai->state(), &ai->wanderState);
}

TEST_F(CombatRoutinesTest, ABerserkBotWithoutGrenadesCirclesAtOnceAndStopsWhenTheTargetDies) {
  ai->SetState(&ai->berzerkState);
  world.Step(2);
  EXPECT_EQ(Running(ai->berzerkState), 3);
  EXPECT_LT(std::fabs(Flat(Destination(ai), enemy->transform().position()) - 2), 0.05f);
  enemy->isDead = true;
  world.Step(1);
  EXPECT_EQ(ai->state(), &ai->wanderState);
}

}  // namespace
}  // namespace controllertest
