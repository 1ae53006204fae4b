// Mission progress reports: which missions advance and by how much, the match reset, the
// tutorial guard, kill attribution by the last hit and items counted once per match.
#include <gtest/gtest.h>

#include "engine/net/NetPlayer.h"
#include "game/match/MatchManager.h"
#include "MissionsFixture.h"

namespace game {
namespace {

using G = MissionGoal;

// Drives a launched missions manager directly: a test puts hand-made missions into its active
// slots with Hold, reports progress, hits, kills or equipped items, and reads the progress back
// slot by slot. SetUp launches the manager only after the base fixture is ready. The tutorial flag
// is static and would outlive the test, so TearDown clears it before the base fixture is taken
// down.
class MissionsProgressTest : public MissionsFixture {
 protected:
  void SetUp() override {
    MissionsFixture::SetUp();
    missions = Launch();
  }
  void TearDown() override {
    MatchManager::isInTutorial = false;
    MissionsFixture::TearDown();
  }
  // Fills the slots from 0 in list order and leaves the later ones as they were. There is no
  // bounds check, so a list must not be longer than the three slots.
  void Hold(std::initializer_list<MissionsManager::MissionPtr> ms) {
    int slot = 0;
    for (const auto& m : ms) missions->activeMissions[slot++] = m;
  }
  int Progress(int slot) const { return missions->activeMissions[slot]->goalProgress; }

  MissionsManager* missions = nullptr;
};

TEST_F(MissionsProgressTest, BecomesTheInstanceAtItsFirstFrame) {
  auto* second = engine::GameObject::Create("Missions2")->AddComponent<MissionsManager>();
  // Adding the component leaves the first manager in place; the switch comes with the step below,
  // so a caller in the same frame still gets the old one.
  EXPECT_EQ(MissionsManager::Instance(), missions);
  world.Step();
  EXPECT_EQ(MissionsManager::Instance(), second);
}

TEST_F(MissionsProgressTest, AdvancesStartedUnfinishedMissionsOfTheGoalOnly) {
  struct Case {
    MissionsManager::MissionPtr mission;
    int after20;
    const char* why;
  };
  // With 20 reported, 10 of 100 becomes 30, the unaccepted 10 stays, and 25 would reach 45 but
  // stops at its goal of 30.
  const Case cases[] = {
      {MakeMission(G::COINS, 100, 10, true), 30, "started"},
      {MakeMission(G::COINS, 100, 10, false), 10, "not accepted yet"},
      {MakeMission(G::COINS, 30, 25, true), 30, "never past the goal"},
  };
  for (const Case& c : cases) {
    // Slots 1 and 2 are built anew for each case as controls, so the same report also meets a
    // finished mission and one with another goal.
    Hold({c.mission, MakeMission(G::COINS, 50, 50, true), MakeMission(G::KILLS, 100, 10, true)});
    missions->ProgressMissions(G::COINS, 0);
    missions->ProgressMissions(G::COINS, -20);
    EXPECT_EQ(Progress(0), c.mission->goalProgress) << "amounts of 0 or less are ignored";
    missions->ProgressMissions(G::COINS, 20);
    EXPECT_EQ(Progress(0), c.after20) << c.why;
    EXPECT_EQ(Progress(1), 50) << "already complete";
    EXPECT_EQ(Progress(2), 10) << "another goal";
  }
  Hold({MakeMission(G::COINS, 100, 10, true)});
  // 10 + 2147483647 does not fit in a 32-bit int, so a plain addition before the limit would
  // overflow. The mission must end at exactly 100.
  missions->ProgressMissions(G::COINS, 2147483647);
  EXPECT_EQ(Progress(0), 100);
}

TEST_F(MissionsProgressTest, CountsEachMissionThatBecomesCompleteOnce) {
  Hold({MakeMission(G::HEALS, 2, 0, true), MakeMission(G::HEALS, 1, 0, true), MakeMission(G::HEALS, 5, 0, true)});
  const int before = missions->numCompletedMissions;
  // The first report completes slot 1, the second slot 0, and the third leaves slot 2 at 3 of 5.
  // Missions that are already complete must not raise the counter again, so it grows by two.
  missions->ProgressMissions(G::HEALS, 1);
  missions->ProgressMissions(G::HEALS, 1);
  missions->ProgressMissions(G::HEALS, 1);
  EXPECT_EQ(missions->numCompletedMissions, before + 2);
}

TEST_F(MissionsProgressTest, OnlyTheTutorialGoalCountsInsideTheTutorialMatch) {
  Hold({MakeMission(G::PLAY_TUTORIAL, 1, 0, true), MakeMission(G::KILLS, 3, 0, true)});
  MatchManager::isInTutorial = true;
  missions->ProgressMissions(G::KILLS, 1);
  EXPECT_EQ(Progress(1), 1) << "no match controller: not inside the tutorial match";

  engine::GameObject::Create("Match")->AddComponent<MatchManager>();
  // Set again after the controller is added, so that it is true here whatever the new component
  // did to it.
  MatchManager::isInTutorial = true;
  missions->ProgressMissions(G::KILLS, 1);
  missions->ProgressMissions(G::PLAY_TUTORIAL, 1);
  // Still the 1 from before the match object existed; the second kill report was dropped.
  EXPECT_EQ(Progress(1), 1);
  EXPECT_EQ(Progress(0), 1);
}

TEST_F(MissionsProgressTest, AMatchRestartsUnfinishedOneMatchMissionsOnly) {
  // Slot 0 is the only one that is both unfinished and limited to a match. Slot 1 is finished at 2
  // of 2, and slot 2 has the default scope.
  Hold({MakeMission(G::KILLS, 3, 2, true, MissionScope::MATCH), MakeMission(G::HEALS, 2, 2, true, MissionScope::MATCH),
        MakeMission(G::SMG_KILLS, 5, 3, true)});
  missions->SetupRun();
  EXPECT_EQ(Progress(0), 0);
  EXPECT_EQ(Progress(1), 2) << "complete ones stay complete";
  EXPECT_EQ(Progress(2), 3) << "summed over matches";
}

engine::NetPlayer Player(int actor) {
  auto info = std::make_shared<engine::NetPlayerInfo>();
  info->actorNumber = actor;
  return engine::NetPlayer(info);
}

TEST_F(MissionsProgressTest, AKillCountsForTheWeaponOfTheLastHitAndAsAKill) {
  Hold({MakeMission(G::SMG_KILLS, 5, 0, true), MakeMission(G::RIFLE_KILLS, 5, 0, true),
        MakeMission(G::KILLS, 5, 0, true)});
  const auto master = Player(1);
  // Target 1004 is hit by the SMG first and the rifle last, so its kill goes to the rifle mission.
  // The hit on 1005 shows that hits are kept per target.
  missions->HitPlayer(master, 1004, G::SMG_KILLS);
  missions->HitPlayer(master, 1004, G::RIFLE_KILLS);
  missions->HitPlayer(master, 1005, G::SMG_KILLS);
  missions->KilledPlayer(master, 1004);
  EXPECT_EQ(Progress(0), 0);
  EXPECT_EQ(Progress(1), 1);
  EXPECT_EQ(Progress(2), 1);

  // Player 1 never hit 1006, an empty player counts neither as killer nor as hitter, and player 2
  // has no hit on 1005, so the kill total stays at 1.
  missions->KilledPlayer(master, 1006);
  missions->KilledPlayer(engine::NetPlayer{}, 1005);
  missions->HitPlayer(engine::NetPlayer{}, 1006, G::SMG_KILLS);
  missions->KilledPlayer(Player(2), 1005);
  EXPECT_EQ(Progress(2), 1) << "no recorded hit, no kill at all";

  missions->SetupRun();
  missions->KilledPlayer(master, 1005);
  EXPECT_EQ(Progress(2), 1) << "hits are forgotten at the next match";
}

TEST_F(MissionsProgressTest, AnItemCountsOncePerMatchAndARareOneAlsoAsRare) {
  Hold({MakeMission(G::EQUIP_SMG, 9, 0, true), MakeMission(G::EQUIP_RARE, 9, 0, true)});
  // Id 77 comes twice but counts once, and id 78 adds the second SMG count. Only 77 is rare, hence
  // 1 for the rare mission.
  missions->EquippedItem(G::EQUIP_SMG, Rarity::RARE, 77);
  missions->EquippedItem(G::EQUIP_SMG, Rarity::RARE, 77);
  missions->EquippedItem(G::EQUIP_SMG, Rarity::COMMON, 78);
  EXPECT_EQ(Progress(0), 2);
  EXPECT_EQ(Progress(1), 1);
  // The reset empties the set of counted ids but keeps the progress of these missions, so the
  // common 77 below makes 2 + 1 = 3.
  missions->SetupRun();
  missions->EquippedItem(G::EQUIP_SMG, Rarity::COMMON, 77);
  EXPECT_EQ(Progress(0), 3) << "the next match counts the id again";
}

}  // namespace
}  // namespace game
