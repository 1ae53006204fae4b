// Mission progress reports: which missions advance and by how much.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "game/progression/missions/MissionsManager.h"

namespace game {
namespace {

// Sets just the four fields that progress depends on; the rest keep what the default constructor
// gives them.
MissionsManager::Mission MakeMission(MissionGoal goal, int amount, int progress, bool started) {
  MissionsManager::Mission m;
  m.goal = goal;
  m.goalAmount = amount;
  m.goalProgress = progress;
  m.started = started;
  return m;
}

// Adding the component is not enough: the instance stays null until one frame has run, so code
// that needs it has to wait for that step.
TEST(MissionsProgressTest, BecomesTheInstanceAtItsFirstFrame) {
  engine::testing::TestWorld world;
  auto* missions = engine::GameObject::Create("Missions")->AddComponent<MissionsManager>();
  EXPECT_EQ(MissionsManager::Instance(), nullptr);
  world.Step();
  EXPECT_EQ(MissionsManager::Instance(), missions);
}

TEST(MissionsProgressTest, AdvancesStartedUnfinishedMissionsOfTheGoalOnly) {
  engine::testing::TestWorld world;
  auto* missions = engine::GameObject::Create("Missions")->AddComponent<MissionsManager>();
  missions->activeMissions = {MakeMission(MissionGoal::COINS, 100, 10, true),
                              MakeMission(MissionGoal::COINS, 100, 10, false),
                              MakeMission(MissionGoal::COINS, 50, 50, true),
                              MakeMission(MissionGoal::KILLS, 100, 10, true),
                              MakeMission(MissionGoal::COINS, 30, 25, true)};
  // Zero and negative amounts are ignored, so -20 does not pull the progress of 10 down.
  missions->ProgressMissions(MissionGoal::COINS, 0);
  missions->ProgressMissions(MissionGoal::COINS, -20);
  EXPECT_EQ(missions->activeMissions[0].goalProgress, 10);

  // Mission 0 goes from 10 to 30. Mission 4 would reach 25 + 20 = 45 and is held at its goal of
  // 30.
  missions->ProgressMissions(MissionGoal::COINS, 20);
  EXPECT_EQ(missions->activeMissions[0].goalProgress, 30);
  EXPECT_EQ(missions->activeMissions[1].goalProgress, 10) << "not accepted yet";
  EXPECT_EQ(missions->activeMissions[2].goalProgress, 50) << "already complete";
  EXPECT_EQ(missions->activeMissions[3].goalProgress, 10) << "another goal";
  EXPECT_EQ(missions->activeMissions[4].goalProgress, 30) << "never past the goal";

  // Progress is 30 here, so a plain int sum with the largest int would overflow; the result must
  // still be the goal of 100.
  missions->ProgressMissions(MissionGoal::COINS, 2147483647);
  EXPECT_EQ(missions->activeMissions[0].goalProgress, 100);
}

}  // namespace
}  // namespace game
