// Damage on the victim's simulator: the multipliers and armour, one death per lethal shot, the
// zone tick's cadence and severities, health packs, the crate transfer and the ragdoll's throw.
#include <cmath>

#include "FightFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/progression/tutorial/TutorialManager.h"

namespace fighttest {
namespace {

using game::AIPlayer;
using game::Difficulty;
using Type = Gun::Type;

class Damage : public FightWorld {};

// Each row sets up one hit on a shared human or bot and checks the loss. The difficulty and
// tutorial multipliers appear just where a bot is shot by a human; the same EASY tutorial leaves
// the other two pairings at the sent 0.2.
TEST_F(Damage, DamageTableOfMultipliersAndArmour) {
  NetworkedPlayer* human = Spawned();
  ASSERT_NE(human, nullptr);
  AIPlayer* bot = Bot(Vector3(4, 0, 4));
  AIPlayer* other = Bot(Vector3(6, 0, 4));
  ASSERT_NE(bot, nullptr);
  ASSERT_NE(other, nullptr);
  struct Row {
    const char* what;
    bool botVictim;
    bool humanShooter;
    Difficulty difficulty;
    bool tutorial;
    float resistance;
    float sent;
    float loss;
  };
  // The losses follow from the sent damage: EASY and MEDIUM multiply by 1.5 (0.2 to 0.3), HARD and
  // PRO by 1, and a tutorial by a further 3, so EASY in a tutorial gives 0.2 * 1.5 * 3 = 0.9.
  // Armour then takes its share: 0.4 * (1 - 0.25) = 0.3, and 0.2 * 1.5 * 0.5 = 0.15. The last two
  // rows would come out below zero and are held at 0.
  const Row rows[] = {
      {"a bot shot by a human at EASY", true, true, Difficulty::EASY, false, 0, 0.2f, 0.3f},
      {"at MEDIUM", true, true, Difficulty::MEDIUM, false, 0, 0.2f, 0.3f},
      {"at HARD", true, true, Difficulty::HARD, false, 0, 0.2f, 0.2f},
      {"at PRO", true, true, Difficulty::PRO, false, 0, 0.2f, 0.2f},
      {"in an EASY tutorial", true, true, Difficulty::EASY, true, 0, 0.2f, 0.9f},
      {"in a HARD tutorial", true, true, Difficulty::HARD, true, 0, 0.2f, 0.6f},
      {"a bot shot by a bot", true, false, Difficulty::EASY, true, 0, 0.2f, 0.2f},
      {"a human shot by a bot", false, false, Difficulty::EASY, true, 0, 0.2f, 0.2f},
      {"armour of 0.25", false, false, Difficulty::HARD, false, 0.25f, 0.4f, 0.3f},
      {"armour after the multiplier", true, true, Difficulty::EASY, false, 0.5f, 0.2f, 0.15f},
      {"a negative hit never heals", false, false, Difficulty::HARD, false, 0, -0.3f, 0},
      {"armour above 1 never heals", false, false, Difficulty::HARD, false, 1.5f, 0.3f, 0},
  };
  for (const Row& r : rows) {
    game::GameController::difficulty = r.difficulty;
    GameObject* tutorial = nullptr;
    if (r.tutorial) tutorial = GameObject::Create("Tutorial");
    if (tutorial) tutorial->AddComponent<game::TutorialManager>();
    NetworkedPlayer* victim = r.botVictim ? static_cast<NetworkedPlayer*>(bot) : human;
    NetworkedPlayer* shooter = r.humanShooter ? human : static_cast<NetworkedPlayer*>(other);
    // Both values are restored for each row because the avatars are reused. Starting at 0.95 keeps
    // the largest loss, 0.9, from killing the victim, which would spoil the rows after it.
    victim->health = victim->healthTarget = 0.95f;
    victim->damageResistance = r.resistance;
    // No frame is stepped between the hit and the checks, so the call has to run on this client at
    // once.
    Hit(victim, r.sent, shooter);
    EXPECT_NEAR(victim->health, 0.95f - r.loss, 1e-5) << r.what;
    EXPECT_NEAR(victim->healthTarget, 0.95f - r.loss, 1e-5) << r.what;
    // The slowdown to 70% is expected in all rows, even those where the hit takes no health.
    EXPECT_NEAR(victim->modifiedRunSpeed, victim->runSpeed * 0.7f, 1e-4) << r.what;
    // The tutorial object and the static flag are both cleared, or a tutorial row would raise the
    // damage of the rows after it.
    if (tutorial) Object::DestroyImmediate(tutorial);
    game::MatchManager::isInTutorial = false;
  }
}

TEST_F(Damage, HitsWithinHalfASecondGruntOnceAndABotNeverGrunts) {
  NetworkedPlayer* human = Spawned();
  ASSERT_NE(human, nullptr);
  AIPlayer* bot = Bot(Vector3(4, 0, 4));
  ASSERT_NE(bot, nullptr);
  Hit(human, 0.05f, bot);
  // The hit schedules the earliest time of the next grunt, between 0.5 and 1.5 s ahead, so the
  // test checks a range and keeps the value for comparison.
  const float next = human->nextHurtSound;
  EXPECT_GE(next, Time::time + 0.5f);
  EXPECT_LE(next, Time::time + 1.5f);
  // 0.3 s is shorter than the smallest possible wait of 0.5 s, so the second hit falls inside the
  // wait whatever delay was drawn.
  world.StepSeconds(0.3);
  Hit(human, 0.05f, bot);
  EXPECT_EQ(human->nextHurtSound, next) << "the second grunt waits";
  Hit(bot, 0.05f, human);
  EXPECT_EQ(bot->nextHurtSound, 0);
}

// At HARD, which the fixture sets, 0.13 is taken unchanged, so the first pellet already kills a
// bot with 0.1 health. The other four reach a dead victim in the same frame and must not die,
// report or score again.
TEST_F(Damage, FiveLethalPelletsInOneFrameGiveOneDeathAndOneKill) {
  NetworkedPlayer* human = Spawned();
  ASSERT_NE(human, nullptr);
  AIPlayer* bot = Bot(Vector3(4, 0, 4));
  ASSERT_NE(bot, nullptr);
  // The recorder registers the same call names as the game's components, so on the bot's own
  // object it hears the "Die" sent to the bot's view. The reports arrive at the recorder that the
  // arena setup put on the match controller.
  bot->gameObject().AddComponent<CallRecorder>();
  bot->health = bot->healthTarget = 0.1f;
  CallRecorder::calls.clear();
  for (int i = 0; i < 5; ++i) Hit(bot, 0.13f, human);
  EXPECT_EQ(CallRecorder::Count("Die"), 1);
  ASSERT_EQ(CallRecorder::Count("ReportKill"), 1);
  // The numbers are the killer's AI id, -1 for a human, then the victim's AI id and the type
  // argument. Reading the last entry also shows that nothing was recorded after the report.
  EXPECT_EQ(CallRecorder::calls.back(), "ReportKill -1 " + std::to_string(bot->AiNetViewId()) + " 3");
  EXPECT_TRUE(bot->isDead);
  EXPECT_EQ(bot->health, 0);
  EXPECT_EQ(human->kills, 1);
  // A repeated death changes nothing more.
  bot->networkView()->Rpc("Die", RpcTarget::All, Vector3(0, 0, 1), 0.5f);
  EXPECT_EQ(human->kills, 1);
  EXPECT_EQ(CallRecorder::Count("ReportKill"), 1);
}

TEST_F(Damage, AKillByABotIsReportedAndAGoneShooterIsNot) {
  NetworkedPlayer* human = Spawned();
  ASSERT_NE(human, nullptr);
  AIPlayer* bot = Bot(Vector3(4, 0, 4));
  AIPlayer* gone = Bot(Vector3(6, 0, 4));
  human->health = 0.1f;
  Hit(human, 0.5f, bot);
  // The ids are the reverse of a human's kill: the bot's AI id comes first and the human victim is
  // -1.
  EXPECT_EQ(CallRecorder::Count("ReportKill " + std::to_string(bot->AiNetViewId()) + " -1 3"), 1);
  EXPECT_EQ(bot->kills, 1);
  AIPlayer* victim = Bot(Vector3(8, 0, 4));
  victim->health = 0.1f;
  // The id has to be read while the shooter still exists, since the call below names it after the
  // object is destroyed.
  const std::int32_t goneId = gone->networkView()->viewId();
  net::DefaultClient().Destroy(&gone->gameObject());
  world.Step(1);
  CallRecorder::calls.clear();
  // The call is written out because Hit() reads the ids from a live shooter. The victim must still
  // die of the damage, but with no shooter to be found there is no kill to report.
  victim->networkView()->Rpc("HitCheck", RpcTarget::All, 0.5f, Vector3(), Vector3(0, 0, 1), goneId, goneId, 0.0, 0.0);
  EXPECT_TRUE(victim->isDead);
  EXPECT_EQ(CallRecorder::Count("ReportKill"), 0);
}

class Zone : public FightWorld {
 protected:
  // Puts the avatars outside by moving the zone, not them: a circle of radius 10 round (1000,
  // 1000) is far from where the tests place anyone. The room settings are replaced by a fresh
  // object, so its other fields hold their defaults.
  void Outside(std::vector<float> rates, int stage) {
    auto s = std::make_shared<game::ServerSideSettings::Settings>();
    s->zoneDamages = std::move(rates);
    game::ServerSideSettings::roomSettings = s;
    game::PlayAreaWall::playZoneActive = true;
    game::PlayAreaWall::playZoneCenter = Vector3(1000, 0, 1000);
    game::PlayAreaWall::playZoneRadius = 10;
    game::PlayAreaWall::stage_static = stage;
  }
  // The times at which `p`'s health fell during `seconds`, and by how much each time.
  std::vector<std::pair<float, float>> Ticks(NetworkedPlayer* p, double seconds) {
    std::vector<std::pair<float, float>> out;
    float h = p->health;
    for (double t = 0; t < seconds; t += world.frameSeconds()) {
      world.Step();
      if (p->health < h) out.emplace_back(Time::time, h - p->health);
      h = p->health;
    }
    return out;
  }
};

TEST_F(Zone, TheLocalHumanTicksEveryHalfSecondABotEverySecond) {
  NetworkedPlayer* human = Spawned();
  AIPlayer* bot = Bot(Vector3(4, 0, 4));
  ASSERT_NE(human, nullptr);
  ASSERT_NE(bot, nullptr);
  Outside({0.1f}, 0);
  // The rate is damage per second, so a tick takes rate * period: 0.1 * 0.5 = 0.05 for the human
  // and 0.1 * 1 = 0.1 for the bot. Both lose health at the same pace, in different steps.
  for (auto [p, period] : {std::pair<NetworkedPlayer*, float>{human, 0.5f}, {bot, 1.0f}}) {
    auto ticks = Ticks(p, 3.01);
    ASSERT_GE(ticks.size(), 3u) << period;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      EXPECT_NEAR(ticks[i].second, 0.1f * period, 1e-5) << period;
      if (i) {
        // Ticks land on whole frames, so a gap may differ from the period by about a frame.
        EXPECT_NEAR(ticks[i].first - ticks[i - 1].first, period, 0.02f) << period;
      }
    }
    EXPECT_TRUE(p->isOutOfZone);
  }
}

TEST_F(Zone, CrossingTheWallPicksTheSeverityFromTheRateAndReentryStopsIt) {
  struct Row {
    float rate;
    int severity;
  };
  // The three rates give the three severities in rising order; 0.1 already counts as the middle
  // one.
  const Row rows[] = {{0.05f, 0}, {0.1f, 1}, {0.2f, 2}};
  NetworkedPlayer* human = Spawned();
  ASSERT_NE(human, nullptr);
  human->gameObject().AddComponent<CallRecorder>();
  for (const Row& r : rows) {
    // Health is refilled so that the zone damage of the rows does not add up to a death.
    human->health = human->healthTarget = 1;
    CallRecorder::calls.clear();
    Outside({r.rate}, 0);
    world.StepSeconds(1.2);
    // Switching the zone off stands in for walking back inside. The 0.6 s that follow are longer
    // than the human's half-second tick, so one more tick passes and can notice it.
    game::PlayAreaWall::playZoneActive = false;
    world.StepSeconds(0.6);
    // The effect is sent on crossing, not on each tick: 1.2 s outside holds more than one tick,
    // yet one start and one stop (-1) are the whole list.
    const std::vector<std::string> expected{"Zone " + std::to_string(r.severity), "Zone -1"};
    EXPECT_EQ(CallRecorder::calls, expected) << r.rate;
    EXPECT_FALSE(human->isOutOfZone);
  }
}

TEST_F(Zone, AZoneDeathFallsDownAndIsReportedAsABoundsDeath) {
  NetworkedPlayer* human = Spawned();
  ASSERT_NE(human, nullptr);
  human->gameObject().AddComponent<CallRecorder>();
  // One human tick at this rate takes 0.2 * 0.5 = 0.1, more than the 0.04 left, so the first tick
  // kills.
  human->health = human->healthTarget = 0.04f;
  Outside({0.2f}, 0);
  CallRecorder::calls.clear();
  world.StepSeconds(1.2);
  EXPECT_TRUE(human->isDead);
  // The recorder prints the damage argument with six decimals, so this text means that the death
  // was sent with damage 0.
  EXPECT_EQ(CallRecorder::Count("Die 0.000000"), 1);
  EXPECT_EQ(CallRecorder::Count("ReportBoundsDeath -1"), 1);
  EXPECT_EQ(CallRecorder::Count("ReportKill"), 0);
  EXPECT_EQ(human->lastHitDirection, Vector3()) << "a zone death is not a hit";
}

TEST_F(Damage, HealthPacksRaiseTheTargetAndHealthCreepsToIt) {
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  struct Row {
    const char* what;
    float health, target;
    int packs;
    bool used;
  };
  // A pack is used when there is one and the target is below 1; low health alone is not enough, as
  // the second row shows. Using it raises the target by 0.4, here from 0.5 to 0.9, and leaves
  // health itself alone.
  const Row rows[] = {
      {"full health", 1, 1, 1, false},
      {"a target already at 1", 0.5f, 1, 1, false},
      {"no packs", 0.5f, 0.5f, 0, false},
      {"hurt with a pack", 0.5f, 0.5f, 1, true},
  };
  for (const Row& r : rows) {
    p->health = r.health;
    p->healthTarget = r.target;
    p->healthPacks = r.packs;
    EXPECT_EQ(p->UseHealth(), r.used) << r.what;
    EXPECT_EQ(p->healthPacks, r.used ? r.packs - 1 : r.packs) << r.what;
    EXPECT_NEAR(p->healthTarget, r.used ? r.target + 0.4f : r.target, 1e-5) << r.what;
  }
  EXPECT_NEAR(p->health, 0.5f, 1e-5) << "the pack heals slowly";
  world.StepSeconds(5);
  // This goes on from the last row, the one that used a pack. At 0.028 a second, 5 s add 0.14, so
  // health is near 0.64 and still short of the target of 0.9.
  EXPECT_NEAR(p->health, 0.5f + 5 * 0.028f, 0.002f);
}

TEST_F(Damage, TheDeadAvatarsGearGoesIntoItsCrateInItsOrder) {
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  AIPlayer* bot = Bot(Vector3(4, 0, 4));
  Equip(p, MakeGun(Type::SMG, 11, 90));
  Equip(p, MakeGun(Type::SHOTGUN, 13, 12));
  game::Clothing::ClothingComboDescriptor body, pack;
  body.type = game::Clothing::Type::BODY_ARMOR;
  body.worldCounterpartId = 61;
  pack.type = game::Clothing::Type::BACKPACK;
  pack.worldCounterpartId = 50;
  p->bodyDescriptor = body;
  p->backpackDescriptor = pack;
  // The counts and the id lists disagree on purpose, to show how many pickups are handed over: 2
  // health packs with one id give one, and 1 grenade with two ids gives one. The SMG's 41 is
  // expected even with a count of 0, and 9 shells give two of the three shotgun ids.
  p->smgAmmo = 0;
  p->smgAmmoPickupIds = {41};
  p->shotgunAmmo = 9;
  p->shotgunAmmoPickupIds = {42, 43, 44};
  p->healthPacks = 2;
  p->healthPickupIds = {21};
  p->grenades = 1;
  p->grenadePickupIds = {31, 32};
  const int crate = Crate(p);
  CallRecorder::calls.clear();
  p->health = 0.05f;
  Hit(p, 0.3f, bot);
  const std::string c = " " + std::to_string(crate);
  // Each gun comes before its own ammo, then the armour, the backpack, the health pack and the
  // grenade. "DropCrate" has to be last, so that the crate is filled before it falls.
  const std::vector<std::string> expected{"AddPickup -1",     "AddPickup 11",     "CrateAmmo 41" + c, "AddPickup 13",
                                          "CrateAmmo 42" + c, "CrateAmmo 43" + c, "AddPickup 61",     "AddPickup 50",
                                          "AddPickup 21",     "AddPickup 31",     "DropCrate" + c};
  // Only the first calls are compared, as many as expected, so later ones such as the kill report
  // do not matter. The min keeps a list that is too short from being read past its end.
  std::vector<std::string> got(CallRecorder::calls.begin(),
                               CallRecorder::calls.begin() + std::min(CallRecorder::calls.size(), expected.size()));
  EXPECT_EQ(got, expected);
  // The ids that were not handed over stay with the avatar.
  EXPECT_EQ(p->shotgunAmmoPickupIds, std::vector<std::int32_t>{44});
  EXPECT_EQ(p->grenadePickupIds, std::vector<std::int32_t>{32});
}

TEST_F(Damage, ADeadAvatarWithoutACrateKeepsItsGear) {
  NetworkedPlayer* p = Spawned();
  AIPlayer* bot = Bot(Vector3(4, 0, 4));
  ASSERT_NE(p, nullptr);
  p->healthPacks = 1;
  p->healthPickupIds = {21};
  p->health = 0.05f;
  // Both the reference and the id are cleared: Crate() sets just the id and the transfer still
  // works, so an id left here could lead back to a crate.
  p->crate.Reset();
  p->crateId = -1;
  CallRecorder::calls.clear();
  Hit(p, 0.3f, bot);
  EXPECT_TRUE(p->isDead);
  EXPECT_EQ(CallRecorder::Count("AddPickup"), 0);
  EXPECT_EQ(CallRecorder::Count("DropCrate"), 0);
  EXPECT_EQ(p->healthPacks, 1);
}

TEST_F(Damage, TheRagdollIsThrownAtAFiniteSpeed) {
  struct Row {
    Vector3 direction;
    float damage;
    float speed;
  };
  const float nan = std::nanf("");
  // The speed comes from the damage and not from the direction's length: length 2 with damage 0
  // gives 1.45, length 3 with 0.4 gives 5.25. A zero or NaN direction gives no speed, and NaN
  // damage gives the same 1.45 as damage 0.
  const Row rows[] = {{Vector3(1, 0, 0), 0.8f, 10}, {Vector3(0, 0, 2), 0, 1.45f}, {Vector3(0, 3, 0), 0.4f, 5.25f},
                      {Vector3(), 0.5f, 0},         {Vector3(nan, 0, 0), 1, 0},   {Vector3(1, 0, 0), nan, 1.45f}};
  for (const Row& r : rows) {
    Vector3 v = NetworkedPlayer::RagdollVelocity(r.direction, r.damage);
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << r.damage;
    EXPECT_NEAR(v.magnitude(), r.speed, 1e-4) << r.damage;
  }
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  // A zero direction is what a death without a hit sends, and normalising it carelessly would put
  // NaN into the bodies.
  p->networkView()->Rpc("Die", RpcTarget::All, Vector3(), 0.0f);
  world.Step(3);
  EXPECT_TRUE(p->isDead);
  int bodies = 0;
  for (Rigidbody* rb : FindObjectsOfType<Rigidbody>()) {
    Vector3 v = rb->velocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    ++bodies;
  }
  // Without this check the loop above would pass even if no ragdoll had been made.
  EXPECT_GT(bodies, 0) << "the ragdoll fell";
}

TEST_F(Damage, ADryLocalGunSwitchesAtMostOnceEveryTwoSeconds) {
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  Equip(p, MakeGun(Type::SMG, 11, 90));
  ASSERT_EQ(p->currentGunDescriptor->type, Type::SMG);
  // The count is emptied after the equip, so the SMG stays in the hands with nothing to fire.
  p->smgAmmo = 0;
  game::UIManager::dryFires = 0;
  p->networkView()->Rpc("StartFireEffect", RpcTarget::All);
  // With the frame that Equip() steps, this ends just short of 2 s after the equip; the 0.5 s
  // further down carry it past that limit.
  world.StepSeconds(1.9);
  EXPECT_EQ(p->currentGunDescriptor->type, Type::SMG) << "no switch within 2 s of the equip";
  EXPECT_GE(game::UIManager::dryFires, 3);
  world.StepSeconds(0.5);
  EXPECT_EQ(p->currentGunDescriptor->type, Type::PISTOL);
}

}  // namespace
}  // namespace fighttest
