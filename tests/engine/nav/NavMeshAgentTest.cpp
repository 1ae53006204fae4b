// Agents walking the test level frame by frame: paths, arrival, links, warps and mesh changes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "NavTestLevel.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// Distance on the ground plane. Height is left out because the mesh may lie a little above or
// below the point a test asks for.
float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class NavMeshAgentTest : public ::testing::Test {
 protected:
  // The mesh is shared by the whole process, so each test builds its own and clears it again. It
  // must exist before Spawn, because an agent is expected on the mesh as soon as it is added.
  void SetUp() override { ASSERT_TRUE(NavMesh::Build(navtest::TestLevel())); }
  void TearDown() override { NavMesh::Clear(); }

  NavMeshAgent* Spawn(const Vector3& at) {
    GameObject* g = GameObject::Create("Agent");
    // The object is placed before the component is added, so the agent looks for the mesh at the
    // wanted spot and not where a new object starts.
    g->transform().SetPosition(at);
    return g->AddComponent<NavMeshAgent>();
  }
  // Steps until `done` holds or `seconds` pass; returns whether it held.
  template <class F>
  bool StepUntil(F done, double seconds) {
    // The condition is asked once before every step and once after the last, so it may also gather
    // what happens on the way, as the wall check below does. Time is counted in frames of the test
    // world, not by the clock.
    for (double t = 0; t < seconds; t += w.frameSeconds()) {
      if (done()) return true;
      w.Step();
    }
    return done();
  }

  engine::testing::TestWorld w{1};
};

TEST_F(NavMeshAgentTest, WalksAroundTheWallToItsDestination) {
  NavMeshAgent* a = Spawn({-10, 0.5f, 5});
  ASSERT_TRUE(a->isOnNavMesh());
  EXPECT_NEAR(a->transform().position().y, 0, 0.25f);  // snapped onto the mesh
  ASSERT_TRUE(a->SetDestination({10, 0, 5}));
  // No step lies between the call and these checks: the path is planned within SetDestination, so
  // nothing is pending.
  EXPECT_TRUE(a->hasPath());
  EXPECT_FALSE(a->pathPending());
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
  // The straight line through the wall is 20 long. Turning near x -2.8 and 2.8 at z 10.4 makes it
  // about 9 + 5.6 + 9 = 23.6, so more than 23 shows a path round the wall.
  EXPECT_GT(a->remainingDistance(), 23);
  EXPECT_NEAR(a->destination().x, 10, 1e-3f);

  bool crossedTheWall = false;
  const bool arrived = StepUntil(
      [&] {
        const Vector3 p = a->transform().position();
        // The flag stays set once raised, so a single frame inside the wall is enough to fail. The
        // limit of 2.3 leaves some room to the corners at about 2.8.
        crossedTheWall = crossedTheWall || (std::fabs(p.x) < 2.3f && std::fabs(p.z) < 10);
        // Being near is not enough: the agent must also have come to rest, or one running past the
        // point would count as arrived.
        return Flat(p, {10, 0, 5}) < 0.05f && a->velocity().magnitude() < 0.05f;
      },
      15);
  EXPECT_TRUE(arrived) << a->transform().position();
  EXPECT_FALSE(crossedTheWall);
  EXPECT_NEAR(a->remainingDistance(), 0, 0.05f);
  // It faced where it walked last: from the wall's end toward the destination (+x, -z).
  const Vector3 f = a->transform().forward();
  // From about (2.8, 10.4) to (10, 5) the direction is (7.2, -5.4) / 9 = (0.8, -0.6), which leaves
  // room for a turn that is not quite finished.
  EXPECT_GT(f.x, 0.5f);
  EXPECT_LT(f.z, 0);
}

TEST_F(NavMeshAgentTest, SpeedAccelerationAndStoppingDistance) {
  NavMeshAgent* a = Spawn({-15, 0, -15});
  a->speed = 2;
  a->acceleration = 4;
  a->stoppingDistance = 3;
  ASSERT_TRUE(a->SetDestination({-15, 0, 5}));
  w.StepSeconds(0.25);
  EXPECT_NEAR(a->velocity().magnitude(), 1.0f, 0.1f);  // 4 per second for a quarter second
  w.StepSeconds(2);
  // Without the limit, 2.25 seconds at 4 per second would give 9; the speed must hold at 2.
  EXPECT_NEAR(a->velocity().magnitude(), 2.0f, 1e-3f);
  // The way is 20 long and 17 of it lie before the stopping distance, about 9 seconds at speed 2,
  // so the agent has long come to rest when this ends.
  w.StepSeconds(15);
  const float left = 5 - a->nextPosition().z;
  // Braking from 2 at an acceleration of 4 takes 2 * 2 / (2 * 4) = 0.5, so a halt begun 3 before
  // the end may finish as near as 2.5.
  EXPECT_GE(left, 2.5f);
  EXPECT_LE(left, 3.05f);
  EXPECT_LT(a->velocity().magnitude(), 1e-3f);
}

TEST_F(NavMeshAgentTest, StopsAtALinkUntilItsOwnerCompletesIt) {
  NavMeshAgent* a = Spawn({10, 0, -5});
  a->autoTraverseOffMeshLink = false;
  ASSERT_TRUE(a->SetDestination({35, 0, 0}));
  ASSERT_TRUE(StepUntil([&] { return a->isOnOffMeshLink(); }, 10));
  // Kept as a copy, because the agent's own link data turns invalid on completion and the end is
  // still needed for comparison.
  const OffMeshLinkData link = a->currentOffMeshLinkData();
  EXPECT_TRUE(link.valid);
  EXPECT_TRUE(link.activated);
  EXPECT_LT(Flat(link.startPos, {19, 0, 0}), 0.6f);
  EXPECT_LT(Flat(link.endPos, {31, 0, 0}), 0.6f);
  const Vector3 waiting = a->nextPosition();
  EXPECT_LT(Flat(waiting, link.startPos), 0.11f);
  w.StepSeconds(1);
  EXPECT_TRUE(a->isOnOffMeshLink());
  // Compared exactly: a waiting agent must not creep at all, even over a whole second.
  EXPECT_EQ(a->nextPosition(), waiting);

  a->CompleteOffMeshLink();
  EXPECT_FALSE(a->isOnOffMeshLink());
  EXPECT_FALSE(a->currentOffMeshLinkData().valid);
  // Completion puts the agent on the far end at once, without a step. The rest of the path must
  // survive it, as no new destination is set before the walk goes on.
  EXPECT_EQ(a->nextPosition(), link.endPos);
  EXPECT_TRUE(StepUntil([&] { return Flat(a->nextPosition(), {35, 0, 0}) < 0.05f; }, 10));
}

TEST_F(NavMeshAgentTest, CrossesALinkByItselfWhenAllowed) {
  NavMeshAgent* a = Spawn({10, 0, -5});
  ASSERT_TRUE(a->SetDestination({35, 0, 0}));
  bool sawLink = false;
  EXPECT_TRUE(StepUntil(
      [&] {
        // Noted inside the condition, since the agent is on the link only for part of the walk and
        // has left it by the time it arrives.
        sawLink = sawLink || a->isOnOffMeshLink();
        return Flat(a->nextPosition(), {35, 0, 0}) < 0.05f;
      },
      20));
  EXPECT_TRUE(sawLink);
}

TEST_F(NavMeshAgentTest, NewDestinationOnALinkIsPlannedFromItsEnd) {
  NavMeshAgent* a = Spawn({10, 0, -5});
  a->autoTraverseOffMeshLink = false;
  ASSERT_TRUE(a->SetDestination({35, 0, 0}));
  ASSERT_TRUE(StepUntil([&] { return a->isOnOffMeshLink(); }, 10));
  ASSERT_TRUE(a->SetDestination({38, 0, 4}));
  // The new destination must not take the agent off the link. It still waits there, and only
  // completing the link lets it walk on to the new point.
  EXPECT_TRUE(a->isOnOffMeshLink());
  a->CompleteOffMeshLink();
  EXPECT_TRUE(StepUntil([&] { return Flat(a->nextPosition(), {38, 0, 4}) < 0.05f; }, 10));
}

TEST_F(NavMeshAgentTest, WarpDropsTheLinkAndPlansAgain) {
  NavMeshAgent* a = Spawn({10, 0, -5});
  a->autoTraverseOffMeshLink = false;
  ASSERT_TRUE(a->SetDestination({35, 0, 0}));
  ASSERT_TRUE(StepUntil([&] { return a->isOnOffMeshLink(); }, 10));
  ASSERT_TRUE(a->Warp({15, 0, 15}));
  EXPECT_FALSE(a->isOnOffMeshLink());
  EXPECT_LT(Flat(a->transform().position(), {15, 0, 15}), 1e-3f);
  // The destination outlives the warp. It lies across the link, so the agent has to reach the link
  // a second time.
  EXPECT_TRUE(a->hasPath());
  EXPECT_TRUE(StepUntil([&] { return a->isOnOffMeshLink(); }, 15));
  EXPECT_FALSE(a->Warp({100, 0, 100}));  // nowhere near the mesh
}

TEST_F(NavMeshAgentTest, WithoutUpdatePositionOnlyTheSimulationMoves) {
  NavMeshAgent* a = Spawn({-15, 0, -15});
  a->updatePosition = false;
  a->updateRotation = false;
  const Vector3 start = a->transform().position();
  const Quaternion turn = a->transform().rotation();
  ASSERT_TRUE(a->SetDestination({-15, 0, 0}));
  w.StepSeconds(1);
  EXPECT_EQ(a->transform().position(), start);
  EXPECT_EQ(a->transform().rotation(), turn);
  // The simulated position runs ahead of the object, which the two checks above found exactly
  // where it began.
  EXPECT_GT(a->nextPosition().z, start.z + 1);
  // The owner moving the object does not drag the simulation along.
  a->transform().SetPosition({-5, 0, -5});
  // The object now stands about ten units from the simulated agent. The bound of 0.1 allows for
  // one frame of walking, so any pull toward the object would show.
  const Vector3 next = a->nextPosition();
  w.Step();
  EXPECT_LT(Flat(a->nextPosition(), next), 0.1f);
}

TEST_F(NavMeshAgentTest, OwnerMovingTheObjectMovesTheAgent) {
  NavMeshAgent* a = Spawn({-15, 0, -15});
  a->transform().SetPosition({-14, 0, -15});
  w.Step();
  // There is no destination here, so only following the object can have moved the agent.
  EXPECT_LT(Flat(a->nextPosition(), {-14, 0, -15}), 1e-3f);
  a->transform().SetPosition({15, 0, 15});  // a jump: placed anew
  w.Step();
  EXPECT_LT(Flat(a->nextPosition(), {15, 0, 15}), 1e-3f);
}

TEST_F(NavMeshAgentTest, RefusesWhileDisabledInactiveOrOffTheMesh) {
  NavMeshAgent* a = Spawn({-15, 0, -15});
  a->SetEnabled(false);
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->SetDestination({-10, 0, -10}));
  EXPECT_FALSE(a->Warp({-10, 0, -10}));
  // Enabling puts the agent back on the mesh at once: the next call succeeds with no step between.
  a->SetEnabled(true);
  EXPECT_TRUE(a->SetDestination({-10, 0, -10}));
  a->gameObject().SetActive(false);
  EXPECT_FALSE(a->SetDestination({-10, 0, -10}));
  a->gameObject().SetActive(true);
  EXPECT_FALSE(a->hasPath());  // switching off dropped the path
  ASSERT_TRUE(a->SetDestination({-10, 0, -10}));

  NavMeshAgent* far = Spawn({100, 0, 100});
  EXPECT_FALSE(far->isOnNavMesh());
  EXPECT_FALSE(far->SetDestination({-10, 0, -10}));
  EXPECT_FALSE(a->SetDestination({100, 0, 100}));  // no mesh near the target
  EXPECT_TRUE(a->hasPath());                       // the previous path stays
}

TEST_F(NavMeshAgentTest, ANewMeshPlacesAgentsAgainAndKeepsTheirDestination) {
  NavMeshAgent* a = Spawn({-15, 0, -15});
  ASSERT_TRUE(a->SetDestination({-15, 0, 10}));
  w.StepSeconds(1);
  ASSERT_TRUE(NavMesh::Build(navtest::TestLevel()));
  // Asked before any step, so the agent must already have a place and a path on the new mesh. The
  // level is the same, which keeps the old destination reachable.
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_TRUE(a->hasPath());
  EXPECT_TRUE(StepUntil([&] { return Flat(a->nextPosition(), {-15, 0, 10}) < 0.05f; }, 15));
  NavMesh::Clear();
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->hasPath());
  w.Step();  // nothing to walk on: nothing happens
}

// An agent that stands still keeps its corners only while nothing they come from changes.
TEST_F(NavMeshAgentTest, AStillAgentSteersByItsCurrentPath) {
  NavMeshAgent* a = Spawn({-15, 0, -15});
  a->speed = 0;  // it plans and steers but never moves
  ASSERT_TRUE(a->SetDestination({-15, 0, 10}));
  w.Step();
  EXPECT_LT(Flat(a->steeringTarget(), {-15, 0, 10}), 0.05f);
  struct Change {
    const char* what;
    std::function<void()> apply;
    Vector3 steering;
  };
  // The changes run in this order on one agent, and each starts from what the last one left. From
  // (-15, -15) the line to the far corner (2.8, -10.4) passes x -2.8 at about z -11.8, clear of
  // the near corner. Pushed to z -7, the agent has to round the near corner first. From (15, 5)
  // nothing stands before the end at (10, 5).
  const Change changes[] = {
      {"a new end in the same open ground", [&] { a->SetDestination({-14, 0, 10}); }, {-14, 0, 10}},
      {"an end behind the wall: round its far corner", [&] { a->SetDestination({10, 0, 5}); }, {2.8f, 0, -10.4f}},
      {"pushed north along its own ground: the wall's near corner first", [&] { a->Move({0, 0, 8}); },
       {-2.8f, 0, -10.4f}},
      {"warped beside the end", [&] { a->Warp({15, 0, 5}); }, {10, 0, 5}},
  };
  for (const Change& c : changes) {
    c.apply();
    // Read after the change, because Move and Warp shift the agent themselves; the two steps that
    // follow must not.
    const Vector3 at = a->nextPosition();
    w.Step(2);
    EXPECT_EQ(a->nextPosition(), at) << c.what;
    EXPECT_LT(Flat(a->steeringTarget(), c.steering), 0.6f) << c.what << ": " << a->steeringTarget();
  }
}

// The mask is read at every step: narrowed mid-walk, the agent keeps to the areas still allowed.
TEST_F(NavMeshAgentTest, ANarrowedAreaMaskHoldsTheAgentAtTheBorder) {
  NavMeshAgent* a = Spawn({-10, 0, 15});
  ASSERT_TRUE(a->SetDestination({10, 0, 15}));
  w.Step(10);
  // Makes sure that the mask is narrowed while the agent is still in the west, with the border
  // ahead of it.
  ASSERT_LT(a->nextPosition().x, -1);
  // The mask has one bit for each area, so this leaves the west area alone.
  a->areaMask = 1 << navtest::kWestArea;
  w.StepSeconds(8);
  EXPECT_LT(a->nextPosition().x, 0.5f) << a->nextPosition();
  a->areaMask = NavMesh::AllAreas;
  // The destination was never set again: widening the mask must be enough for the agent to go on.
  EXPECT_TRUE(StepUntil([&] { return Flat(a->nextPosition(), {10, 0, 15}) < 0.1f; }, 10)) << a->nextPosition();
}

TEST_F(NavMeshAgentTest, TimeScaleZeroStopsAgents) {
  NavMeshAgent* a = Spawn({-15, 0, -15});
  ASSERT_TRUE(a->SetDestination({-15, 0, 10}));
  Time::timeScale = 0;
  const Vector3 p = a->nextPosition();
  w.StepSeconds(1);
  EXPECT_EQ(a->nextPosition(), p);
  // The scale is global, so leaving it at zero would freeze the agents of later tests. The check
  // above is an EXPECT, so this line runs even if it fails.
  Time::timeScale = 1;
}

}  // namespace
