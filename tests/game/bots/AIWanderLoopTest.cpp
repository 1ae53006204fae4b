// The patrol loop's queries inside the zone, and bots walking it.
#include <memory>

#include "ControllerFixture.h"
#include "game/bots/AIWanderLoop.h"
#include "game/match/world/Arena.h"

namespace controllertest {
namespace {

using game::AIWanderLoop;
using game::PlayAreaWall;

class AIWanderLoopTest : public ControllerWorld {
 protected:
  void SetUp() override {
    ControllerWorld::SetUp();
    GameObject* g = GameObject::Create("Arena");
    loop = g->AddComponent<AIWanderLoop>();
    g->AddComponent<game::Arena>()->aiWanderLoop = loop;
  }
  Transform* Node(const Vector3& at) {
    GameObject* g = GameObject::Create("Node" + std::to_string(loop->nodes.size()));
    g->transform().SetPosition(at);
    loop->nodes.push_back(&g->transform());
    return &g->transform();
  }
  static void Zone(float radius, float safeRadius) {
    PlayAreaWall::playZoneActive = true;
    PlayAreaWall::playZoneCenter = Vector3();
    PlayAreaWall::playZoneRadius = radius;
    PlayAreaWall::safeZoneActive = true;
    PlayAreaWall::safeZoneCenter = Vector3();
    PlayAreaWall::safeZoneRadius = safeRadius;
  }

  AIWanderLoop* loop = nullptr;
};

TEST_F(AIWanderLoopTest, ALoopOfOneNodeHasNoNextOrPrevious) {
  Transform* only = Node({5, 0, 0});
  EXPECT_EQ(loop->NearestNode({50, 0, 0}, false), only);
  EXPECT_EQ(loop->NextNode(only, false), nullptr);
  EXPECT_EQ(loop->PreviousNode(only, false), nullptr);
}

TEST_F(AIWanderLoopTest, NodeQueriesWrapSkipOutsideNodesAndPreferTheEarliestOfEquals) {
  Transform* n0 = Node({10, 0, 0});
  Transform* n1 = Node({0, 0, 10});
  Transform* n2 = Node({-10, 0, 0});
  Transform* n3 = Node({0, 0, -10});
  Transform* stranger = &GameObject::Create("Stranger")->transform();
  EXPECT_EQ(loop->NearestNode({0, 0, 0}, false), n0);  // all four at 10: the first
  EXPECT_EQ(loop->NearestNode({-9, 0, 1}, false), n2);
  EXPECT_EQ(loop->NextNode(n3, false), n0);
  EXPECT_EQ(loop->PreviousNode(n0, false), n3);
  EXPECT_EQ(loop->NextNode(n1, false), n2);
  EXPECT_EQ(loop->NextNode(stranger, false), nullptr);
  EXPECT_EQ(loop->NextNode(nullptr, false), nullptr);

  // The zone takes n1 and n2 out (the circle round (12, 0, -5), radius 14).
  PlayAreaWall::playZoneActive = true;
  PlayAreaWall::playZoneCenter = Vector3(12, 0, -5);
  PlayAreaWall::playZoneRadius = 14;
  ASSERT_FALSE(PlayAreaWall::IsInArea(n1->position(), false));
  ASSERT_FALSE(PlayAreaWall::IsInArea(n2->position(), false));
  EXPECT_EQ(loop->NextNode(n0, false), n3);
  EXPECT_EQ(loop->PreviousNode(n3, false), n0);
  EXPECT_EQ(loop->NearestNode({-10, 0, 0}, false), n3);
  // A node outside may still start a walk; the start itself is never returned.
  EXPECT_EQ(loop->NextNode(n1, false), n3);
  loop->nodes.resize(3);
  EXPECT_EQ(loop->NextNode(n0, false), nullptr);
  EXPECT_EQ(loop->PreviousNode(n0, false), nullptr);
}

TEST_F(AIWanderLoopTest, ConservativeQueriesUseTheNextCircle) {
  Transform* n0 = Node({20, 0, 0});
  Node({0, 0, 20});
  Zone(30, 10);
  EXPECT_EQ(loop->NearestNode({0, 0, 0}, true), nullptr);
  EXPECT_EQ(loop->NearestNode({0, 0, 0}, false), n0);
  EXPECT_EQ(loop->NextNode(n0, true), nullptr);
}

TEST_F(AIWanderLoopTest, AConservativeBotDoesNotWanderWhereOthersDo) {
  Node({20, 0, 0});
  Node({0, 0, 20});
  Zone(30, 10);
  AIController* careful = Bot("Careful", {0, 0, 0});
  AIController* bold = Bot("Bold", {0, 0, -7});  // out of each other's sight
  careful->conservativeZonePlayer = true;
  bold->conservativeZonePlayer = false;
  careful->SetState(&careful->wanderState);
  bold->SetState(&bold->wanderState);
  world.Step(3);
  // The careful bot's wander ended at its first step; it stays in wander with its other jobs.
  EXPECT_EQ(careful->state(), &careful->wanderState);
  EXPECT_EQ(Running(careful->wanderState), 5);
  EXPECT_FALSE(careful->GetComponent<NavMeshAgent>()->hasPath());
  EXPECT_EQ(Running(bold->wanderState), 6);
  EXPECT_NEAR(Destination(bold).x, 20, 0.1f);
}

TEST_F(AIWanderLoopTest, ABotArrivingAtItsLastNodeInsideTheZoneCentres) {
  Node({5, 0, 0});
  Node({0, 0, 40});
  AIController* ai = Bot("Bot", {0, 0, 0});
  ai->conservativeZonePlayer = false;
  Random::Script({0.0f});  // the coin: forwards
  ai->SetState(&ai->wanderState);
  world.Step(2);
  EXPECT_NEAR(Destination(ai).z, 40, 0.1f);  // already within 10 of the first: on to the next
  // The zone closes round the second node: no other node remains inside.
  Zone(12, 0);
  PlayAreaWall::playZoneCenter = Vector3(0, 0, 40);
  PlayAreaWall::safeZoneActive = false;
  Place(ai, {0, 0, 33});
  world.StepSeconds(2.3);
  EXPECT_EQ(ai->state(), &ai->centerState);
}

}  // namespace
}  // namespace controllertest
