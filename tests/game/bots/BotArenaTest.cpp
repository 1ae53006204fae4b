// A bot created in the arena: its spawn point on the outdoor mesh and its personal crate.
#include "engine/nav/NavMesh.h"
#include "game/bots/AIPlayer.h"
#include "tests/game/match/MatchFixture.h"

namespace matchtest {
namespace {

using BotInArena = MatchWorld;

TEST_F(BotInArena, CreatedBotGetsItsCrateAndAWalkableSpawnPoint) {
  MatchManager* m = Arena();
  ASSERT_NE(m, nullptr);
  m->SetEnabled(false);
  auto* bot = dynamic_cast<game::AIPlayer*>(game::AIPlayer::Create(false));
  ASSERT_NE(bot, nullptr);
  world.Step(3);
  EXPECT_GE(bot->crateId, 0);
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition(bot->nextSpawnPosition, hit, 0.6f, NavMesh::AllAreas));
  EXPECT_NE(bot->nextSpawnPosition, Vector3());
}

}  // namespace
}  // namespace matchtest
