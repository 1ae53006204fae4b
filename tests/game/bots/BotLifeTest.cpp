// The bot avatar's life: difficulty tuning and its latch, creation, the clean-up of bots that
// never spawned, hits, death and removal, the master switch, and the difficulty panel.
#include <algorithm>
#include <cstdint>

#include "BotFixture.h"
#include "engine/core/Time.h"
#include "engine/scene/TypeBuilder.h"
#include "game/bots/DifficultySelect.h"
#include "game/combat/weapons/FireEffect.h"

namespace bottest {
namespace {

using game::DifficultySelect;

// Takes bots from their difficulty values to their removal. The tests after this one run in an
// offline room, where the bot helper switches the controller off, so a bot does only what the test
// or its own avatar code brings about. Deaths, hits and removals go through the network view by
// name, and their direct effects are read without a step, while destruction needs frames to pass.
// Ref handles watch for that destruction, since a raw pointer cannot tell that its bot is gone.
TEST(BotTuning, DifficultyTableWithOutOfRangeValuesAsPro) {
  struct Row {
    int difficulty;
    float aim, heal, delay, turn, grenadeMin, grenadeMax;
  };
  // The values 7 and -1 share the aim, healing, delay and grenade numbers of row 3, but not its
  // turn rate: they turn at 240 where row 3 turns at 960.
  const Row rows[] = {{0, 0.9f, 0.3f, 2, 240, 6, 16},  {1, 1, 0.6f, 1, 240, 4, 10},   {2, 2, 0.8f, 0.5f, 480, 2, 6},
                      {3, 12, 0.8f, 0, 960, 1, 3},     {7, 12, 0.8f, 0, 240, 1, 3},   {-1, 12, 0.8f, 0, 240, 1, 3}};
  for (const Row& r : rows) {
    const auto d = static_cast<Difficulty>(r.difficulty);
    const AIPlayer::Tuning t = AIPlayer::TuningFor(d);
    EXPECT_FLOAT_EQ(t.aimStrength, r.aim) << r.difficulty;
    EXPECT_FLOAT_EQ(t.healThreshold, r.heal) << r.difficulty;
    EXPECT_FLOAT_EQ(t.fireDelay, r.delay) << r.difficulty;
    EXPECT_FLOAT_EQ(AIPlayer::TurnRateFor(d), r.turn) << r.difficulty;
    float lo = 0, hi = 0;
    AIPlayer::GrenadeIntervalFor(d, lo, hi);
    EXPECT_FLOAT_EQ(lo, r.grenadeMin) << r.difficulty;
    EXPECT_FLOAT_EQ(hi, r.grenadeMax) << r.difficulty;
  }
}

using BotLife = BotWorld;

TEST_F(BotLife, TuningIsLatchedAtTheFirstFrame) {
  GameController::difficulty = static_cast<Difficulty>(-1);
  // Left unspawned, because the first frame alone is enough to set the tuning.
  AIPlayer* pro = Bot({-10, 0, -15}, false);
  ASSERT_NE(pro, nullptr);
  EXPECT_FLOAT_EQ(pro->aimStrength, 12);
  EXPECT_FLOAT_EQ(pro->healThreshold, 0.8f);
  EXPECT_FLOAT_EQ(pro->fireDelay, 0);
  GameController::difficulty = Difficulty::EASY;
  world.Step();
  // The difficulty is easy by now, yet the bot keeps the 12 it took in its first frame; only bots
  // made later get the easy values.
  EXPECT_FLOAT_EQ(pro->aimStrength, 12);
  AIPlayer* easy = Bot({-10, 0, -12}, false);
  EXPECT_FLOAT_EQ(easy->aimStrength, 0.9f);
  EXPECT_FLOAT_EQ(easy->healThreshold, 0.3f);
  EXPECT_FLOAT_EQ(easy->fireDelay, 2);
  EXPECT_GE(easy->surfaceCheckCadence, 0.25f);
  EXPECT_LE(easy->surfaceCheckCadence, 0.3f);
  EXPECT_FLOAT_EQ(easy->fullViolenceTime - easy->violentOffScreenStart, 210);
}

TEST_F(BotLife, CreatedBotsWaitHiddenWithTheirRowsAndShareANumberWithinAFrame) {
  // Created directly and not through the helper, which would step a frame and register the first
  // bot before the second was made.
  auto* a = dynamic_cast<AIPlayer*>(AIPlayer::Create(false));
  auto* b = dynamic_cast<AIPlayer*>(AIPlayer::Create(false));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(a->fireEffect && a->fireEffect->isAuthority);
  ASSERT_TRUE(a->navAgent);
  EXPECT_TRUE(a->navAgent->enabled());
  EXPECT_FALSE(a->navAgent->updatePosition);
  EXPECT_TRUE(a->aiController && a->aiController->enabled());
  // Neither has registered yet, so both carry the same number.
  EXPECT_FALSE(a->fakeName.empty());
  EXPECT_EQ(a->fakeName, b->fakeName);
  EXPECT_TRUE(a->isHidden);
  // The first frame registers both bots with the match and switches off the agent of a bot that
  // has not spawned.
  world.Step();
  EXPECT_FALSE(a->navAgent->enabled());
  EXPECT_FALSE(a->hasSpawned);
  EXPECT_EQ(match->NumAiPlayers(), 2);
  const auto named = std::count_if(match->scoreboardEntries.begin(), match->scoreboardEntries.end(),
                                   [&](const game::ScoreboardEntry& e) { return e.aiNetViewId == a->AiNetViewId(); });
  // Exactly one, so registering must not leave a second row for the same view id.
  EXPECT_EQ(named, 1);
  // The next bot counts the two registered ones.
  auto* c = dynamic_cast<AIPlayer*>(AIPlayer::Create(false));
  EXPECT_NE(c->fakeName, a->fakeName);
  // An unspawned bot does nothing in its frame.
  const Vector3 before = a->transform().position();
  world.Step(10);
  EXPECT_EQ(a->transform().position(), before);
}

TEST_F(BotLife, UnspawnedBotDiesAfterTheMatchStartsAndGoesThreeSecondsLater) {
  AIPlayer* bot = Bot({-10, 0, -15}, false);
  // The handle turns empty when the bot is destroyed, which lets the loop below look for it in
  // each frame.
  Ref<AIPlayer> ref(bot);
  world.StepSeconds(1);
  const double started = Time::time;
  match->ForceMatchStarted();
  double diedAt = -1, goneAt = -1;
  // Death comes at most 10 seconds after the start and removal 3 seconds later, about 13 in all,
  // so the limit of 20 ends the loop only if the clean-up fails.
  while (Time::time < started + 20 && goneAt < 0) {
    world.Step();
    if (diedAt < 0 && ref && ref->isDead) diedAt = Time::time;
    if (!ref) goneAt = Time::time;
  }
  ASSERT_GE(diedAt, 0);
  // The moment of death is not fixed but falls between 5 and 10 seconds; the 0.05 allows for the
  // length of a frame.
  EXPECT_GE(diedAt - started, 5 - 0.05);
  EXPECT_LE(diedAt - started, 10 + 0.05);
  ASSERT_GE(goneAt, 0);
  EXPECT_NEAR(goneAt - diedAt, 3, 0.05);
  EXPECT_EQ(match->NumAiPlayers(), 0);
}

TEST_F(BotLife, NoCleanUpInTheTutorial) {
  MatchManager::isInTutorial = true;
  AIPlayer* bot = Bot({-10, 0, -15}, false);
  Ref<AIPlayer> ref(bot);
  match->ForceMatchStarted();
  // Well past the 13 seconds or so in which a bot outside the tutorial would have died and gone.
  world.StepSeconds(20);
  ASSERT_TRUE(ref);
  EXPECT_FALSE(ref->isDead);
}

TEST_F(BotLife, SpawnEnablesAndWarpsTheAgentAndDeathDisablesIt) {
  AIPlayer* bot = Bot({-10, 0, -15});
  ASSERT_TRUE(bot->IsAlive());
  ASSERT_TRUE(bot->navAgent);
  EXPECT_TRUE(bot->navAgent->enabled());
  EXPECT_NEAR(bot->navAgent->nextPosition().x, -10, 0.1f);
  EXPECT_NEAR(bot->navAgent->nextPosition().z, -15, 0.1f);
  Ref<AIPlayer> ref(bot);
  // The call takes effect at once in the offline room, so the death is checked without a step.
  bot->networkView()->Rpc("Die", RpcTarget::All, Vector3::up, 0.0f);
  EXPECT_TRUE(bot->isDead);
  EXPECT_FALSE(bot->navAgent->enabled());
  // The waits of 2.9 and 0.2 seconds enclose the removal, which is due 3 seconds after death.
  world.StepSeconds(2.9);
  EXPECT_TRUE(ref);
  world.StepSeconds(0.2);
  EXPECT_FALSE(ref);
}

TEST_F(BotLife, HitTellsTheControllerOnlyWhenTheShooterIsKnownAndTheBotAlive) {
  // Moves the clock away from zero, so that a hit time above 0 proves that the controller was
  // told.
  world.StepSeconds(4);
  struct Case {
    const char* name;
    bool knownShooter;
    bool dead;
    bool told;
    bool damaged;
  };
  // The two results are separate: a hit from an unknown view id still damages the bot but does not
  // reach the controller, while a dead bot gets neither.
  const Case cases[] = {{"known shooter", true, false, true, true},
                        {"unknown view id", false, false, false, true},
                        {"dead bot", true, true, false, false}};
  NetworkedPlayer* shooter = Human({10, 0, 0});
  ASSERT_NE(shooter, nullptr);
  float z = -18;
  for (const Case& c : cases) {
    // Each case has a fresh bot, at z -15, -12 and -9, so no damage or hit time carries over.
    AIPlayer* bot = Bot({-10, 0, z += 3});
    if (c.dead) bot->isDead = true;
    const std::int32_t shooterId = c.knownShooter ? shooter->networkView()->viewId() : 9999;
    bot->networkView()->Rpc("HitCheck", RpcTarget::All, 0.1f, Vector3(), Vector3::forward, shooterId,
                            static_cast<std::int32_t>(-1), 0.0, 0.0);
    EXPECT_EQ(bot->aiController->lastHit > 0, c.told) << c.name;
    EXPECT_EQ(bot->healthTarget < 1, c.damaged) << c.name;
  }
}

TEST_F(BotLife, RemoveDestroysTheBotAndItsRow) {
  AIPlayer* bot = Bot({-10, 0, -15});
  Ref<AIPlayer> ref(bot);
  // Read while the bot exists; the id is still needed to search the scoreboard after it is
  // destroyed.
  const std::int32_t id = bot->AiNetViewId();
  ASSERT_TRUE(std::any_of(match->scoreboardEntries.begin(), match->scoreboardEntries.end(),
                          [&](const game::ScoreboardEntry& e) { return e.aiNetViewId == id; }));
  bot->networkView()->Rpc("Remove", RpcTarget::All);
  world.Step();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(std::none_of(match->scoreboardEntries.begin(), match->scoreboardEntries.end(),
                           [&](const game::ScoreboardEntry& e) { return e.aiNetViewId == id; }));
}

TEST_F(BotLife, MasterSwitchMovesAuthorityAgentAndControllerBothWays) {
  AIPlayer* bot = Bot({-10, 0, -15});
  // An invented player whose number differs from the local one stands in for the new master, so
  // the switch can be tried without a second client.
  auto other = std::make_shared<NetPlayerInfo>();
  other->actorNumber = 42;
  bot->OnMasterClientSwitched(NetPlayer(other));
  EXPECT_FALSE(bot->fireEffect->isAuthority);
  EXPECT_FALSE(bot->navAgent->enabled());
  EXPECT_FALSE(bot->aiController->enabled());
  bot->OnMasterClientSwitched(net::DefaultClient().localPlayer());
  EXPECT_TRUE(bot->fireEffect->isAuthority);
  EXPECT_TRUE(bot->navAgent->enabled());
  // The agent must come back with both flags off, or it would move and turn the avatar itself.
  EXPECT_FALSE(bot->navAgent->updatePosition);
  EXPECT_FALSE(bot->navAgent->updateRotation);
  EXPECT_TRUE(bot->aiController->enabled());
}

// Stands for the results screen: counts its plays again.
class PlayAgainLog : public Behaviour {
 public:
  // Static, so the test can read the count without holding the component; it has to be set to 0
  // before use.
  static inline int plays = 0;
  void PlayAgain(std::string) { ++plays; }
  // Makes the method known by name, so it can be called without knowing this class.
  static void Describe(TypeBuilder& t) { t.Method("PlayAgain", &PlayAgainLog::PlayAgain); }
};
inline const bool playAgainRegistered = RegisterComponent<PlayAgainLog>("PlayAgainLog");

TEST_F(BotLife, DifficultyChoiceStoresHidesAndPlaysAgainOnlyFromTheResults) {
  GameObject* panelObject = GameObject::Create("DifficultyPanel");
  GameObject* canvas = GameObject::Create("Canvas");
  auto* panel = panelObject->AddComponent<DifficultySelect>();
  EXPECT_EQ(DifficultySelect::Instance(), panel);
  panel->canvas = canvas;
  panel->deathMenu = GameObject::Create("Results");
  panel->deathMenu->AddComponent<PlayAgainLog>();
  PlayAgainLog::plays = 0;
  // The results pass runs first and raises the count to 1; the second pass must leave it there.
  for (bool fromResults : {true, false}) {
    panel->Show(fromResults);
    EXPECT_TRUE(canvas->activeSelf());
    panel->SelectDifficulty(static_cast<int>(Difficulty::HARD));
    EXPECT_EQ(GameController::difficulty, Difficulty::HARD);
    EXPECT_FALSE(canvas->activeSelf());
    // Set back so that the next pass proves that the choice is stored again and not merely left
    // over.
    GameController::difficulty = Difficulty::MEDIUM;
  }
  EXPECT_EQ(PlayAgainLog::plays, 1);
  // The instance is static and is not among the statics that the fixture resets, so it is cleared
  // here before the panel goes away.
  DifficultySelect::instance.Reset();
}

}  // namespace
}  // namespace bottest
