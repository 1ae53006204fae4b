// The zone's stage machine on the fake clock: announcements, shrink start, stage advance, the
// tables' ends, the centre fallback and the shader values.
#include <cmath>

#include "ZoneFixture.h"
#include "engine/scene/Object.h"

namespace zonetest {
namespace {

using Message = ZoneProbe::Message;

// The first wait is the first start time plus the offline matchmaking length, 30 + 8 = 38. It
// begins below the 90 second and minute marks that a longer wait announces, so the first message
// comes at 30.
TEST_F(ZoneWorld, FirstWaitOfThirtyEightSecondsAnnouncesOnlyThirtyTenAndFive) {
  settings->zoneStartTimes = {30, 20, 20, 30, 45, 45};
  settings->offlineMatchmakingLength = 8;
  PlayAreaWall* z = MakeZone();
  world.Step();
  // One step takes 0.1 off the 38 seconds. The label drops the fraction instead of rounding, so
  // 37.9 reads 0:37 and not 0:38.
  EXPECT_NEAR(z->remainingTimeToStart, 37.9f, 1e-3f);
  EXPECT_EQ(miniMap->timerText->text, "0:37");
  EXPECT_TRUE(miniMap->timerText->enabled());
  while (z->remainingTimeToStart > 0) world.Step();
  // Each message holds a text id, its argument and its seconds on screen; the first one stays 5
  // seconds and the later ones 3.
  EXPECT_EQ(hudProbe->messages, (std::vector<Message>{{"mf_74", "30", 5}, {"mf_74", "10", 3}, {"mf_74", "5", 3}}));
  ASSERT_EQ(hudManager->messageQueue->queue.size(), 3u);
  EXPECT_FLOAT_EQ(hudManager->messageQueue->queue[2].duration, 3);
  EXPECT_FALSE(PlayAreaWall::playZoneActive);
  EXPECT_FALSE(miniMap->timerText->enabled());
}

// A wait of 150 passes every mark: whole minutes at 120 and 60 use mf_186 with the minute count,
// while 90, 30, 10 and 5 use mf_74 with seconds. The starting value itself is not announced.
TEST_F(ZoneWorld, LongWaitsAnnounceTheMinutesToo) {
  settings->zoneStartTimes = {150};
  settings->offlineMatchmakingLength = 0;
  PlayAreaWall* z = MakeZone();
  world.Step();
  while (z->remainingTimeToStart > 0) world.Step();
  std::vector<std::string> texts;
  for (auto& m : hudProbe->messages) texts.push_back(m.id + ":" + m.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"mf_186:2", "mf_74:90", "mf_186:1", "mf_74:30", "mf_74:10", "mf_74:5"}));
}

struct ShrinkStartCase {
  float lastRadius, nextRadius, shrinkTime;
  std::vector<Message> expected;
  int alarms;
};

// Each row gets a new zone that is pushed straight to the start of a shrink, so the radii and the
// shrink time alone decide the banner and the alarm.
TEST_F(ZoneWorld, ShrinkStartMessageDependsOnTheRadii) {
  const ShrinkStartCase cases[] = {
      {50, 20, 10, {{"mf_75", "", 5}}, 1},  // an ordinary shrink
      {50, 0, 10, {{"mf_187", "", 5}}, 1},  // to nothing: the last circle
      {50, 20, 4, {{"mf_75", "", 2}}, 1},   // a short shrink shows its banner shorter
      {0, 0.5f, 10, {}, 0},                 // from nothing: silent
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lastRadius << " -> " << c.nextRadius);
    PlayAreaWall* z = MakeZone(Vector3(10, 0, 10));
    world.Step();
    // Drops anything the first step announced, so the list compared below holds only what the
    // shrink start sends.
    hudProbe->messages.clear();
    z->remainingTimeToStart = 0;
    z->lastRadius = c.lastRadius;
    z->nextRadius = c.nextRadius;
    // Both shrink timers get the same value, which puts the shrink at its very beginning.
    z->timeToShrink = z->remainingTimeToShrink = c.shrinkTime;
    world.Step(3);
    EXPECT_EQ(hudProbe->messages, c.expected);
    EXPECT_EQ(zoneProbe->alarms, c.alarms);
    EXPECT_TRUE(PlayAreaWall::playZoneActive);
    EXPECT_TRUE(PlayAreaWall::safeZoneActive);
    EXPECT_FLOAT_EQ(PlayAreaWall::safeZoneRadius, c.nextRadius);
    EXPECT_EQ(miniMap->minimapMaterial->GetInt("_ShowSafeZone"), 1);
    // The active flags and the radius are static and outlive the object, so they are reset as
    // well; otherwise the next row would begin with a shrink already marked as running.
    Object::DestroyImmediate(&z->gameObject());
    PlayAreaWall::ResetStatics();
  }
}

TEST_F(ZoneWorld, StageAdvanceTakesTheNextTableEntries) {
  settings->zoneStartTimes = {2, 7, 4};
  settings->zoneShrinkTimes = {3, 6};
  settings->zoneRadii = {100, 60, 30};
  settings->offlineMatchmakingLength = 0;
  PlayAreaWall* z = MakeZone(Vector3(5, 1, -5));
  world.Step();
  // Kept because the stage advance turns this target into the last position, which is compared
  // with it further down.
  const Vector3 first = z->nextPosition;
  EXPECT_EQ(z->lastPosition, Vector3(5, 1, -5));
  EXPECT_FLOAT_EQ(z->lastRadius, 175);
  EXPECT_FLOAT_EQ(z->nextRadius, 100);
  // The first centre lies 0.25 to 1 of the shrink's distance away.
  float d = Vector3::Distance(first, z->lastPosition);
  // The radius falls from 175 to 100, so the distance is 75 and the centre moves between 18.75 and
  // 75. At the upper limit the new circle still fits in the old one, as 75 + 100 = 175. The small
  // margins absorb float error.
  EXPECT_GE(d, 0.25f * 75 - 1e-3f);
  EXPECT_LE(d, 75 + 1e-3f);

  StepUntilStage(z, 0, 20);
  EXPECT_EQ(z->stage, 1);
  // The static stage trails the member: it stays 0 through the second wait and becomes 1 only when
  // the second shrink begins.
  EXPECT_EQ(PlayAreaWall::stage_static, 0);
  EXPECT_EQ(z->lastPosition, first);
  EXPECT_FLOAT_EQ(z->lastRadius, 100);
  EXPECT_FLOAT_EQ(z->nextRadius, 60);
  EXPECT_FLOAT_EQ(z->interpolationParam, 0);
  // Index 1 of each table now applies: a wait of 7, a shrink of 6 and a target radius of 60.
  EXPECT_FLOAT_EQ(z->remainingTimeToStart, 7);
  EXPECT_FLOAT_EQ(z->timeToShrink, 6);
  EXPECT_FLOAT_EQ(z->remainingTimeToShrink, 6);
  // With no navigation mesh every sample fails: after six the centre stays.
  EXPECT_EQ(z->nextPosition, first);
  EXPECT_FALSE(PlayAreaWall::safeZoneActive);
  EXPECT_TRUE(PlayAreaWall::playZoneActive);
  EXPECT_EQ(PlayAreaWall::playZoneCenter, first);
  EXPECT_FLOAT_EQ(PlayAreaWall::playZoneRadius, 100);
  // The scale is a diameter, twice the radius of 100.
  EXPECT_FLOAT_EQ(z->transform().localScale().x, 200);
  EXPECT_EQ(Shader::GetGlobalVector("_GlobalCenter"), Vector4(first.x, 0, first.z, 1));
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalRadius"), 100);
  EXPECT_EQ(miniMap->minimapMaterial->GetInt("_ShowSafeZone"), 0);

  // The second shrink starts after its own wait and damages at stage 1.
  world.StepSeconds(7.5);
  EXPECT_EQ(PlayAreaWall::stage_static, 1);
  EXPECT_TRUE(PlayAreaWall::safeZoneActive);
  EXPECT_LT(PlayAreaWall::playZoneRadius, 100);
}

// The wait and shrink tables have one entry and the radii two, so the later stages run past the
// ends of all three.
TEST_F(ZoneWorld, PastTheTablesTheLastCircleStaysAndTheZoneWaits) {
  settings->zoneStartTimes = {1};
  settings->zoneShrinkTimes = {1};
  settings->zoneRadii = {40, 0};
  settings->offlineMatchmakingLength = 0;
  PlayAreaWall* z = MakeZone();
  world.StepSeconds(30);
  EXPECT_GE(z->stage, 2);
  EXPECT_FLOAT_EQ(z->lastRadius, 0);
  EXPECT_FLOAT_EQ(z->nextRadius, 0);
  EXPECT_EQ(z->nextPosition, z->lastPosition);
  EXPECT_FLOAT_EQ(z->remainingTimeToStart, 0);
  EXPECT_FLOAT_EQ(PlayAreaWall::playZoneRadius, 0);
  EXPECT_FALSE(miniMap->timerText->enabled());
  // The stage must hold still once both radii are 0; five more seconds show that the zone does not
  // keep counting stages.
  const int stage = z->stage;
  world.StepSeconds(5);
  EXPECT_EQ(z->stage, stage);
}

// The 1 second wait and the empty shrink both fit into 1.5 seconds, so the zone is already in
// stage 1 at the full target radius of 40.
TEST_F(ZoneWorld, ZeroShrinkTimeShrinksAtOnce) {
  settings->zoneStartTimes = {1, 50};
  settings->zoneShrinkTimes = {0};
  settings->zoneRadii = {40, 20};
  settings->offlineMatchmakingLength = 0;
  PlayAreaWall* z = MakeZone();
  world.StepSeconds(1.5);
  EXPECT_EQ(z->stage, 1);
  EXPECT_FLOAT_EQ(PlayAreaWall::playZoneRadius, 40);
}

TEST_F(ZoneWorld, TablesFallBackAndClampTheirStage) {
  PlayAreaWall* z = MakeZone();
  settings->zoneStartTimes.clear();
  settings->zoneShrinkTimes.clear();
  settings->zoneRadii.clear();
  settings->zoneDamages.clear();
  z->radiusMultiplier = 2;
  struct Row {
    int stage;
    float start, shrink, radius, damage;
  };
  // Stages 99 and -3 give the same values: a negative stage lands on the far end, with radius 0
  // and damage 0.2, and not on the first entry.
  for (const Row& r : {Row{0, 90, 30, 240, 0.01f}, Row{4, 25, 10, 24, 0.08f}, Row{5, 10, 10, 12, 0.12f},
                       Row{99, 10, 10, 0, 0.2f}, Row{-3, 10, 10, 0, 0.2f}}) {
    SCOPED_TRACE(r.stage);
    EXPECT_FLOAT_EQ(z->TimeToStart(r.stage), r.start);
    EXPECT_FLOAT_EQ(z->TimeToShrink(r.stage), r.shrink);
    EXPECT_FLOAT_EQ(z->Radius(r.stage), r.radius);
    EXPECT_FLOAT_EQ(PlayAreaWall::ZoneDamage(r.stage), r.damage);
  }
  // The tutorial's tables win over whatever the settings hold.
  settings->zoneStartTimes = {99};
  game::MatchManager::isInTutorial = true;
  EXPECT_FLOAT_EQ(z->TimeToStart(0), 1);
  EXPECT_FLOAT_EQ(z->TimeToShrink(7), 12);
  EXPECT_FLOAT_EQ(z->Radius(1), 64);
  EXPECT_FLOAT_EQ(z->SafeZoneTextureScale(4), 0.25f);
  // The flag is static, so it is put back before the last lookup, which reads the ordinary scale
  // of 6, and before other tests run.
  game::MatchManager::isInTutorial = false;
  EXPECT_FLOAT_EQ(z->SafeZoneTextureScale(2), 6);
}

TEST_F(ZoneWorld, LateValuesReplaceTheStateAndHideTheTarget) {
  PlayAreaWall* z = MakeZone();
  world.Step();
  // Set by hand first, so that the false expected below can only come from the sync.
  PlayAreaWall::safeZoneActive = true;
  z->SyncValues(0.5f, Vector3(1, 0, 1), Vector3(2, 0, 2), 80, 40, 3, 12, 20, 10);
  EXPECT_EQ(z->stage, 3);
  EXPECT_FLOAT_EQ(z->remainingTimeToStart, 12);
  EXPECT_EQ(z->nextPosition, Vector3(2, 0, 2));
  EXPECT_FALSE(PlayAreaWall::safeZoneActive);
}

// The values are checked while the zone lives, so the cleared ones afterwards mean something. The
// view size goes back to 1, not 0.
TEST_F(ZoneWorld, GoneZoneReadsAsNoneAndClearsItsShaderValues) {
  PlayAreaWall* z = MakeZone(Vector3(3, 0, 4));
  world.Step();
  EXPECT_EQ(PlayAreaWall::Instance(), z);
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalRadius"), 175);
  EXPECT_EQ(Shader::GetGlobalVector("_GlobalCenter"), Vector4(3, 0, 4, 1));
  Object::DestroyImmediate(&z->gameObject());
  EXPECT_EQ(PlayAreaWall::Instance(), nullptr);
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalRadius"), 0);
  EXPECT_EQ(Shader::GetGlobalVector("_GlobalCenter"), Vector4());
  EXPECT_EQ(Shader::GetGlobalInt("_GlobalArViewCulling"), 0);
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalArViewSize"), 1);
}

}  // namespace
}  // namespace zonetest
