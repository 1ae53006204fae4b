// The controller's state table: restarts, the dead diversion, the push watchers, hits,
// sightings, target changes and berserk.
#include <tuple>

#include "ControllerFixture.h"
#include "game/combat/weapons/Gun.h"

namespace controllertest {
namespace {

using game::Difficulty;
using game::Gun;
using State = AIController::State;

// Drives one bot's controller through its states by writing states, hits, targets and difficulty
// straight into it, then reads back the current state and the job lists of the states. SetUp runs
// the base set-up first because the bot is made in that world. The table tests share one bot
// between their rows, so each row puts back the gun, the flight time and whatever else it depends
// on before it writes a state. Most results are read without a world step in between, which shows
// that the change happens inside the call itself.
class AIControllerStatesTest : public ControllerWorld {
 protected:
  void SetUp() override {
    ControllerWorld::SetUp();
    ai = Bot("Bot", {0, 0, 0});
    bot = ai->aiPlayer.get();
  }
  // Rows that need a gun only reset smgDescriptor and leave smgAmmo as an earlier row set it, so
  // it is the missing descriptor that makes the bot need a gun, not the ammo count.
  void Arm() {
    bot->smgDescriptor = std::make_shared<Gun::GunDescriptor>();
    bot->smgDescriptor->type = Gun::Type::SMG;
    bot->smgAmmo = 30;
  }
  // The list is kept by hand: a state added to the controller must be added here too, or the
  // dead-avatar test does not cover it.
  std::vector<State*> AllStates() {
    return {&ai->idleState,     &ai->wanderState, &ai->attackState, &ai->retreatState, &ai->fleeState,
            &ai->lootState,     &ai->deadState,   &ai->healState,   &ai->lootGunState, &ai->centerState,
            &ai->postLootState, &ai->pushState,   &ai->berzerkState};
  }

  AIController* ai = nullptr;
  AIPlayer* bot = nullptr;
};

TEST_F(AIControllerStatesTest, EnablingDrawsAPersonalityAndIdlesUntilTheBotIsAlive) {
  EXPECT_EQ(ai->state(), &ai->idleState);
  EXPECT_TRUE(ai->doesFlee);
  EXPECT_TRUE(ai->doesRetreat);
  // These values are drawn for each bot, so only their bounds can be checked; the later tests
  // write fixed values over them.
  EXPECT_GE(ai->definitionOfRecent, 1.5f);
  EXPECT_LE(ai->definitionOfRecent, 3.0f);
  EXPECT_GE(ai->fleeThreshold, 0.3f);
  EXPECT_LE(ai->fleeThreshold, 0.6f);
  // An avatar that has not spawned holds the controller in idle however long it waits; once it has
  // spawned, wandering must follow within 1.1 seconds.
  bot->hasSpawned = false;
  world.StepSeconds(2.5);
  EXPECT_EQ(ai->state(), &ai->idleState);
  bot->hasSpawned = true;
  EXPECT_TRUE(StepUntilState(ai, &ai->wanderState, 1.1));
}

TEST_F(AIControllerStatesTest, WritingTheCurrentStateRestartsItWithANewFailsafe) {
  ai->SetState(&ai->wanderState);
  // The handles are copied because the second SetState replaces the state's own list, and the
  // copies can still be asked whether their jobs were killed.
  const std::vector<game::Job> first = ai->wanderState.jobs();
  ASSERT_EQ(first.size(), 6u);  // failsafe, wander, watcher, pickups, zone, heal
  ai->SetState(&ai->wanderState);
  for (const game::Job& j : first) EXPECT_TRUE(j.wasKilled());
  ASSERT_EQ(ai->wanderState.jobs().size(), 6u);
  for (const game::Job& j : ai->wanderState.jobs()) EXPECT_TRUE(j.running());
}

TEST_F(AIControllerStatesTest, ADeadAvatarRoutesEveryEntryToDead) {
  bot->isDead = true;
  // The list includes the dead state itself, and from the second pass on the controller is already
  // dead, so re-entry is covered as well as diversion.
  for (State* s : AllStates()) {
    ai->SetState(s);
    EXPECT_EQ(ai->state(), &ai->deadState) << s->name();
    EXPECT_EQ(ai->deadState.jobs().size(), 1u) << s->name();  // only its failsafe
    // A diverted entry must leave nothing running behind it, or a job of a state that is not
    // current would go on steering the bot.
    for (State* other : AllStates())
      if (other != &ai->deadState) {
        EXPECT_TRUE(other->jobs().empty()) << other->name();
      }
  }
  // The failsafe never acts on a dead bot.
  world.StepSeconds(7);
  EXPECT_EQ(ai->state(), &ai->deadState);
}

// Retreating's entry with the push watchers: (difficulty, needs a gun, flight cooled down) ->
// the state it leaves and its number of jobs.
TEST_F(AIControllerStatesTest, RetreatingEntryAndItsPushWatchers) {
  // The last number adds up the jobs. On HARD an armed bot has five and the push watcher, 6; one
  // that needs a gun while its flight cools down has the gun search as well, 7. The value 7 lies
  // outside the named difficulties and gets no push watcher, so it stays at 5.
  const std::vector<std::tuple<Difficulty, bool, bool, const State*, size_t>> rows = {
      // armed: failsafe, keep away, tick, heal, timeout (+ push)
      {Difficulty::EASY, false, false, &ai->retreatState, 5},
      {Difficulty::MEDIUM, false, true, &ai->retreatState, 5},
      {Difficulty::HARD, false, false, &ai->retreatState, 6},
      {Difficulty::PRO, false, true, &ai->retreatState, 6},
      // needing a gun while the flight cools down: + gun search
      {Difficulty::MEDIUM, true, true, &ai->retreatState, 6},
      {Difficulty::HARD, true, true, &ai->retreatState, 7},
      // needing a gun otherwise: on to fleeing (failsafe, flee, gun search, + push)
      {Difficulty::EASY, true, false, &ai->fleeState, 3},
      {Difficulty::PRO, true, false, &ai->fleeState, 4},
      {static_cast<Difficulty>(7), false, false, &ai->retreatState, 5},
  };
  for (const auto& [difficulty, needsGun, cooling, expected, jobs] : rows) {
    // The difficulty must be in place before the state is written, because the entry itself
    // decides whether the push watcher starts.
    game::GameController::difficulty = difficulty;
    bot->smgDescriptor.reset();
    if (!needsGun) Arm();
    // A time ahead of the clock means that the flight is still cooling down; 0 means that the bot
    // may flee now.
    ai->nextFlee = cooling ? Time::time + 100 : 0;
    ai->SetState(&ai->retreatState);
    // The message prints a bool as a word, so the easy row that needs a gun and is not cooling
    // reads "0truefalse".
    SCOPED_TRACE(::testing::Message() << static_cast<int>(difficulty) << needsGun << cooling);
    EXPECT_EQ(ai->state(), expected);
    EXPECT_EQ(ai->state()->jobs().size(), jobs);
    if (expected != &ai->retreatState) {
      EXPECT_TRUE(ai->retreatState.jobs().empty());
    }
  }
}

// Attacking's entry near a human: (difficulty, needs a gun, flight cooling) -> the state it
// leaves and the jobs there; the push watcher joins whichever state is current at its turn.
TEST_F(AIControllerStatesTest, AttackingEntryAndItsPushWatchers) {
  // Without this every row would turn to retreating at once, as the test after this one shows.
  bot->nearRealPeople = true;
  // A count of 8 on HARD is retreating's five jobs, its gun search, its own push watcher and the
  // one from attacking. Fleeing on PRO has 4 and not 5, so attacking goes to fleeing directly and
  // no second watcher from retreating is added.
  const std::vector<std::tuple<Difficulty, bool, bool, const State*, size_t>> rows = {
      // failsafe, anti-posse, distance, tick (+ push)
      {Difficulty::EASY, false, false, &ai->attackState, 4},
      {Difficulty::MEDIUM, false, true, &ai->attackState, 4},
      {Difficulty::HARD, false, false, &ai->attackState, 5},
      {Difficulty::PRO, false, true, &ai->attackState, 5},
      // needing a gun while cooling: retreating's six, its own push watcher and attacking's
      {Difficulty::MEDIUM, true, true, &ai->retreatState, 6},
      {Difficulty::HARD, true, true, &ai->retreatState, 8},
      // needing a gun otherwise: fleeing's three and attacking's push watcher
      {Difficulty::EASY, true, false, &ai->fleeState, 3},
      {Difficulty::PRO, true, false, &ai->fleeState, 4},
  };
  for (const auto& [difficulty, needsGun, cooling, expected, jobs] : rows) {
    game::GameController::difficulty = difficulty;
    bot->smgDescriptor.reset();
    if (!needsGun) Arm();
    ai->nextFlee = cooling ? Time::time + 100 : 0;
    ai->SetState(&ai->attackState);
    SCOPED_TRACE(::testing::Message() << static_cast<int>(difficulty) << needsGun << cooling);
    EXPECT_EQ(ai->state(), expected);
    EXPECT_EQ(ai->state()->jobs().size(), jobs);
    if (expected != &ai->attackState) {
      EXPECT_TRUE(ai->attackState.jobs().empty());
    } else {
      // Entering the attack stamps both times with the present. No step lies between the entry and
      // this check, so the clock still shows the same value.
      EXPECT_FLOAT_EQ(ai->lastHit, Time::time);
      EXPECT_FLOAT_EQ(ai->lastShootTime, Time::time);
    }
  }
}

TEST_F(AIControllerStatesTest, AttackingWithoutAHumanNearbyTurnsToRetreatingAtOnce) {
  game::GameController::difficulty = Difficulty::HARD;
  Arm();
  ai->SetState(&ai->attackState);
  EXPECT_EQ(ai->state(), &ai->retreatState);
  EXPECT_TRUE(ai->attackState.jobs().empty());
  // Six and not seven: when attacking turns away for want of a human it adds no push watcher of
  // its own, unlike the turn for want of a gun in the table above.
  EXPECT_EQ(ai->retreatState.jobs().size(), 6u);  // its own push watcher only
}

TEST_F(AIControllerStatesTest, HitsRingTheirTimesAndChangeStateByTheTable) {
  Arm();
  bot->nearRealPeople = true;
  NetworkedPlayer* hitter = Avatar("Hitter", {5, 0, 0});
  world.StepSeconds(5);

  // Ten hits are remembered in a ring.
  ai->SetState(&ai->fleeState);
  for (int i = 0; i < 12; ++i) ai->Hit(hitter);
  // Twelve hits fill slots 0 to 9 and then 0 and 1 again, so the next slot is 2.
  EXPECT_EQ(ai->hitTimeIndex, 2);
  EXPECT_EQ(ai->state(), &ai->fleeState);  // fleeing ignores hits
  // A fleeing bot still records the hit and its time, but does not take the hitter as its target.
  EXPECT_FALSE(ai->target);
  EXPECT_FLOAT_EQ(ai->lastHit, Time::time);

  // recentHits includes the hit that the test itself delivers. restarted tells whether the state
  // was written again, which the state pointer alone cannot show when the bot stays in the same
  // state.
  struct Row {
    const char* name;
    State* from;
    float health, hitterHealth;
    bool needsGun, cooling;
    int recentHits;
    State* expected;
    bool restarted;
  };
  // With four recent hits, three are seeded one second ago and the fourth is the real one, all
  // inside the two-second window, and a healthy armed bot attacks. With three, only two are seeded
  // and the bot goes on wandering.
  const std::vector<Row> rows = {
      {"weak bot, strong hitter, cooled", &ai->wanderState, 0.2f, 1, true, false, 1, &ai->fleeState, true},
      {"weak bot, strong hitter, armed", &ai->wanderState, 0.2f, 1, false, false, 1, &ai->retreatState, true},
      {"weak bot, strong hitter, cooling", &ai->wanderState, 0.2f, 1, true, true, 1, &ai->retreatState, true},
      {"weak bot repeats retreating", &ai->retreatState, 0.2f, 1, false, false, 1, &ai->retreatState, true},
      {"retreating never counts hits", &ai->retreatState, 0.9f, 1, false, false, 5, &ai->retreatState, false},
      {"three recent hits change nothing", &ai->wanderState, 0.9f, 1, false, false, 3, &ai->wanderState, false},
      {"four recent hits attack", &ai->wanderState, 0.9f, 1, false, false, 4, &ai->attackState, true},
      {"four recent hits, needing a gun", &ai->wanderState, 0.9f, 1, true, false, 4, &ai->fleeState, true},
      {"four recent hits, weak", &ai->centerState, 0.35f, 0.5f, false, false, 4, &ai->retreatState, true},
      {"healing ignores hits", &ai->healState, 0.2f, 1, false, false, 5, &ai->healState, false},
      {"pushing ignores hits", &ai->pushState, 0.9f, 1, false, false, 5, &ai->pushState, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    bot->smgDescriptor.reset();
    if (!r.needsGun) Arm();
    // Both values are drawn at random when the controller is enabled, so they are fixed here to
    // give the rows one outcome.
    ai->fleeThreshold = 0.5f;
    ai->definitionOfRecent = 2;
    ai->nextFlee = r.cooling ? Time::time + 100 : 0;
    // Clears the hits of earlier rows: -100 lies far outside the two-second window.
    ai->recentHitTimes.fill(-100);
    // At most four hits are seeded, in slots 3 to 6, so the real hit, written from index 0, does
    // not overwrite one of them.
    for (int i = 0; i < r.recentHits - 1; ++i) ai->recentHitTimes[static_cast<size_t>(i + 3)] = Time::time - 1;
    ai->hitTimeIndex = 0;
    bot->health = r.health;
    hitter->health = r.hitterHealth;
    ai->SetState(r.from);
    if (ai->state() != r.from) continue;  // an entry that moves on by itself is not this row's concern
    // Taken before the hit, so that a killed handle proves a restart even where the expected state
    // equals the starting one.
    const game::Job first = r.from->jobs().front();
    ai->Hit(hitter);
    EXPECT_EQ(ai->state(), r.expected);
    EXPECT_EQ(first.wasKilled(), r.restarted);
  }
}

TEST_F(AIControllerStatesTest, SetTargetIsRefusedWithinThreeSecondsUnlessForced) {
  bot->hasSpawned = false;  // idling: no watcher chooses for the test
  NetworkedPlayer* a = Avatar("A", {5, 0, 0});
  NetworkedPlayer* b = Avatar("B", {-5, 0, 0});
  // Longer than the three-second window, so the unforced change that follows is accepted.
  world.StepSeconds(4);
  ai->SetTarget(a, false);
  EXPECT_EQ(ai->target.get(), a);
  EXPECT_GE(ai->preferredDistance, 3.0f);
  EXPECT_LE(ai->preferredDistance, 8.0f);
  world.StepSeconds(1);
  // A refused change keeps the target but still starts the aim point again.
  bot->smoothedTarget = Vector3(100, 0, 100);
  ai->SetTarget(b, false);
  EXPECT_EQ(ai->target.get(), a);
  EXPECT_NEAR((bot->smoothedTarget - bot->transform().position()).magnitude(), 6, 1e-3f);
  // Only one second has passed since the first target was taken, so it is the force flag that lets
  // this change through.
  ai->SetTarget(b, true);
  EXPECT_EQ(ai->target.get(), b);
  // The forced change opened a new window, which has to run out before an unforced change is
  // accepted again.
  world.StepSeconds(3.1);
  ai->SetTarget(a, false);
  EXPECT_EQ(ai->target.get(), a);
  ai->ClearTarget();
  EXPECT_FALSE(ai->target);
}

TEST_F(AIControllerStatesTest, SightingsFollowTheFlightTest) {
  NetworkedPlayer* enemy = Avatar("Enemy", {4, 0, 0});
  world.StepSeconds(4);
  struct Row {
    const char* name;
    State* from;
    float health, enemyHealth;
    bool needsGun, cooling, doesRetreat;
    State* expected;
  };
  // Attacking falls through to retreating here: no human is near the bot.
  const std::vector<Row> rows = {
      {"wander: flight", &ai->wanderState, 0.2f, 1, true, false, true, &ai->fleeState},
      {"wander: flight cooling, weak", &ai->wanderState, 0.2f, 1, true, true, true, &ai->retreatState},
      {"wander: healthy attacks", &ai->wanderState, 0.9f, 1, false, false, true, &ai->retreatState},
      {"wander: weak without flight retreats", &ai->wanderState, 0.3f, 0.5f, false, false, true, &ai->retreatState},
      {"centering: flight cooling", &ai->centerState, 0.2f, 1, true, true, true, &ai->retreatState},
      {"centering: flight", &ai->centerState, 0.2f, 1, true, false, true, &ai->fleeState},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    bot->smgDescriptor.reset();
    if (!r.needsGun) Arm();
    bot->health = r.health;
    enemy->health = r.enemyHealth;
    ai->fleeThreshold = 0.5f;
    ai->doesRetreat = r.doesRetreat;
    ai->nextFlee = r.cooling ? Time::time + 100 : 0;
    // Each row writes its state again, which restarts the watchers with the health and flight
    // values just set.
    ai->SetState(r.from);
    world.Step(2);
    EXPECT_EQ(ai->state(), r.expected);
    // Fleeing drops the target; every other sighting forced the nearest avatar.
    EXPECT_EQ(ai->target.get(), r.expected == &ai->fleeState ? nullptr : enemy);
  }
}

TEST_F(AIControllerStatesTest, AWanderSightingWithACoolingFlightAndFairHealthChangesNothing) {
  NetworkedPlayer* enemy = Avatar("Enemy", {4, 0, 0});
  // At 0.45 the bot is under its flight threshold of 0.6, but the flight is cooling down and its
  // health is too good for a retreat. The sighting therefore sets the target and leaves the state
  // alone.
  bot->health = 0.45f;
  enemy->health = 1;
  ai->fleeThreshold = 0.6f;
  ai->nextFlee = 1000;
  ai->SetState(&ai->wanderState);
  world.Step(2);
  EXPECT_EQ(ai->target.get(), enemy);
  EXPECT_EQ(ai->state(), &ai->wanderState);
}

TEST_F(AIControllerStatesTest, BerzerkOnlyFromFightingStatesAboveEasy) {
  const std::vector<std::tuple<Difficulty, State*, bool>> rows = {
      {Difficulty::EASY, &ai->retreatState, false}, {Difficulty::MEDIUM, &ai->retreatState, true},
      {Difficulty::PRO, &ai->pushState, true},      {Difficulty::HARD, &ai->wanderState, false},
      {Difficulty::HARD, &ai->centerState, false},
  };
  // An unarmed bot would pass from retreating to fleeing, and the rows would not start from the
  // state they name.
  Arm();
  for (const auto& [difficulty, from, goes] : rows) {
    game::GameController::difficulty = difficulty;
    // The row before may have left the bot berserk, so the starting state is written each time.
    ai->SetState(from);
    ai->Berzerk();
    EXPECT_EQ(ai->state() == &ai->berzerkState, goes) << static_cast<int>(difficulty) << " " << from->name();
  }
}

TEST_F(AIControllerStatesTest, TheFailsafeRestartsAStillBot) {
  // The agent does not move the bot here, so centering stands still.
  Arm();
  ai->SetState(&ai->centerState);
  EXPECT_TRUE(StepUntilState(ai, &ai->wanderState, 3.1));
  NetworkedPlayer* enemy = Avatar("Enemy", {30, 0, 0});
  ai->SetState(&ai->centerState);
  // With a target the failsafe leads to retreating, where without one it led to wandering.
  ai->SetTarget(enemy, true);
  EXPECT_TRUE(StepUntilState(ai, &ai->retreatState, 3.1));
  ai->SetState(&ai->centerState);
  world.StepSeconds(2);
  // The bot is moved by hand after 2 seconds, and 3.5 seconds pass in all, more than the 3.1 that
  // were enough to restart a still bot. The movement is what keeps it centring.
  Place(ai, {1, 0, 0});
  world.StepSeconds(1.5);
  EXPECT_EQ(ai->state(), &ai->centerState);
}

TEST_F(AIControllerStatesTest, KillAllJobsStopsTheCurrentState) {
  ai->SetState(&ai->wanderState);
  // Copied first, because KillAllJobs empties the state's list.
  const std::vector<game::Job> jobs = ai->wanderState.jobs();
  ai->KillAllJobs();
  EXPECT_TRUE(ai->wanderState.jobs().empty());
  for (const game::Job& j : jobs) EXPECT_TRUE(j.wasKilled());
}

}  // namespace
}  // namespace controllertest
