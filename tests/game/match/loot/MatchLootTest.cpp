// A headless offline match on the arena: once the wait is over the controller has dropped loot
// in every loot area, and every item lying in the arena is on the navigation mesh inside it.
#include "../MatchFixture.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Transform.h"
#include "game/match/loot/CratePickup.h"
#include "game/match/loot/WorldPickup.h"
#include "game/match/world/Arena.h"

namespace matchtest {
namespace {

using MatchLoot = MatchWorld;

TEST_F(MatchLoot, AfterTheStartEveryAreaHasDroppedAndEveryItemLiesOnTheMeshInsideTheArena) {
  MatchManager* m = Arena();
  ASSERT_NE(m, nullptr);
  world.StepSeconds(12);
  ASSERT_TRUE(m->MatchStarted());
  game::Arena* arena = game::Arena::Current();
  ASSERT_NE(arena, nullptr);
  const int areas = static_cast<int>(arena->lootAreas.size());
  ASSERT_GT(areas, 0);
  EXPECT_GE(m->lootDropped, areas);
  int lying = 0;
  for (game::WorldPickup* p : FindObjectsOfType<game::WorldPickup>(true)) {
    if (dynamic_cast<game::CratePickup*>(p) || p->IsHidden()) continue;
    ++lying;
    const Vector3 at = p->transform().position();
    EXPECT_TRUE(at.x >= -200 && at.x <= 200 && at.z >= -200 && at.z <= 200) << p->gameObject().name;
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition(at, hit, 1.5f, NavMesh::AllAreas))
        << p->gameObject().name << " at " << at.x << ", " << at.y << ", " << at.z;
  }
  EXPECT_EQ(lying, arena->itemsDropped);
  EXPECT_GT(lying, areas / 2);
}

}  // namespace
}  // namespace matchtest
