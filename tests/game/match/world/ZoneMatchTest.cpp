// A headless match in the arena: the zone passes its stages on the settings' times, and an
// avatar left outside takes zone damage and dies of it.
#include "../../combat/avatar/FightFixture.h"
#include "engine/nav/NavMesh.h"

namespace zonematchtest {

using namespace engine;
using fighttest::FightWorld;
using game::NetworkedPlayer;
using game::PlayAreaWall;

class ZoneMatch : public FightWorld {};

TEST_F(ZoneMatch, StagesFollowTheSettingsAndTheZoneKillsWhoStaysOut) {
  auto s = std::make_shared<game::SettingsRecord>();
  s->zoneStartTimes = {2, 3, 1};
  s->zoneShrinkTimes = {2, 2, 2};
  s->zoneRadii = {30, 10, 0};
  s->zoneDamages = {0.2f, 0.2f, 0.2f};
  s->offlineMatchmakingLength = 1;
  game::ServerSideSettings::settings = s;
  game::ServerSideSettings::roomSettings = s;
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  PlayAreaWall* zone = PlayAreaWall::Instance();
  ASSERT_NE(zone, nullptr);
  // The first wait is the first start time plus the matchmaking wait.
  const float t0 = Time::time - (3 - zone->remainingTimeToStart);
  EXPECT_NEAR(zone->remainingTimeToStart, 3, 0.1f);

  // The farthest arena corner from the first target circle.
  Vector3 far;
  for (Vector3 c : {Vector3(150, 0, 150), Vector3(-150, 0, -150), Vector3(150, 0, -150), Vector3(-150, 0, 150)})
    if (Vector3::Distance(c, zone->nextPosition) > Vector3::Distance(far, zone->nextPosition)) far = c;
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition(far, hit, 20, NavMesh::AllAreas));
  p->transform().SetPosition(hit.position);
  p->lastPos = hit.position;

  float activeAt = -1, stage1At = -1, stage2At = -1, deadAt = -1;
  while (Time::time - t0 < 20 && (stage2At < 0 || deadAt < 0)) {
    world.Step();
    if (activeAt < 0 && PlayAreaWall::playZoneActive) activeAt = Time::time - t0;
    if (stage1At < 0 && zone->stage == 1) stage1At = Time::time - t0;
    if (stage2At < 0 && zone->stage == 2) stage2At = Time::time - t0;
    if (deadAt < 0 && p->isDead) deadAt = Time::time - t0;
    if (activeAt < 0) {
      EXPECT_FLOAT_EQ(p->health, 1) << "no zone damage before the first shrink";
    }
  }
  // Within a few frames: each wait and shrink takes a frame or two to notice its end.
  EXPECT_NEAR(activeAt, 3, 0.1f);
  EXPECT_NEAR(stage1At, 3 + 2, 0.15f);
  EXPECT_NEAR(stage2At, 3 + 2 + 3 + 2, 0.25f);
  // Ticks of 0.2 x 0.5 s from the first shrink on: dead within about five seconds of it.
  ASSERT_GT(deadAt, 0);
  EXPECT_GT(deadAt, activeAt + 4);
  EXPECT_LT(deadAt, activeAt + 6);
  EXPECT_FLOAT_EQ(p->health, 0);
  EXPECT_EQ(fighttest::CallRecorder::Count("ReportBoundsDeath"), 1);
}

}  // namespace zonematchtest
