// Drawing missions with scripted draws: the row, the scope toss, the amount, the redraw of a
// goal already held, the accept bonus and the reward rule.
#include <gtest/gtest.h>

#include "MissionsFixture.h"

namespace game {
namespace {

using G = MissionGoal;
using engine::Random;

// Random values are scripted in the exact order the code draws them, so one value too many or too
// few shifts the meaning of all that follow.
class MissionsDrawTest : public MissionsFixture {
 protected:
  void SetUp() override {
    MissionsFixture::SetUp();
    missions = Launch();
    // Empties the slots that the launch filled, so no held goal causes a redraw unless a test puts
    // one there.
    missions->activeMissions = {};
  }
  // Draw values: the row of 28, then (for a row that may be either) the toss, then the amount
  // of n equal parts at index k, then the accept bonus.
  static std::vector<float> Draws(int row, std::optional<int> toss, int k, int n, float accept = 0.5f) {
    // Pick aims at the middle of a part, away from rounding at the edges: index 10 of 11 is 10.5 /
    // 11, about 0.955.
    std::vector<float> v{Pick(row, 28)};
    if (toss) v.push_back(Pick(*toss, 2));
    v.push_back(Pick(k, n));
    v.push_back(accept);
    return v;
  }
  MissionsManager* missions = nullptr;
};

TEST_F(MissionsDrawTest, ScriptedDrawsGiveTheRowScopeAndAmount) {
  struct Case {
    const char* why;
    std::vector<float> draws;
    G goal;
    MissionScope scope;
    int amount;
  };
  // The amount is the row's minimum plus the index: 5 + 10 = 15 for the first case, and 100 + 400
  // = 500 for coins. In the fourth case the toss asks for one match, but an amount of 1 turns the
  // scope back to global.
  const Case cases[] = {
      {"row 0 global at the top of 5..15", Draws(0, 0, 10, 11), G::KILLS, MissionScope::GLOBAL, 15},
      {"row 0 for one match, 2..4", Draws(0, 1, 0, 3), G::KILLS, MissionScope::MATCH, 2},
      {"a global-only row takes no toss", Draws(5, std::nullopt, 2, 3), G::GRENADE_KILLS, MissionScope::GLOBAL, 3},
      {"an amount of 1 is always global", Draws(1, 1, 0, 1), G::PISTOL_KILLS, MissionScope::GLOBAL, 1},
      {"the last row", Draws(27, std::nullopt, 0, 3), G::OPEN_LOOT, MissionScope::GLOBAL, 2},
      {"coins for one match never happen", Draws(18, std::nullopt, 400, 401), G::COINS, MissionScope::GLOBAL, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto draws = c.draws;
    draws.push_back(0.9f);  // the reward toss, when there is one: coins
    Random::Script(draws);
    const auto m = missions->RandomMission(1, 0);
    // The reward toss is not used in every case, so a leftover value has to be dropped before the
    // next script.
    Random::ClearScript();
    EXPECT_EQ(m->slot, 1);
    EXPECT_EQ(m->goal, c.goal);
    EXPECT_EQ(m->scope, c.scope);
    EXPECT_EQ(m->goalAmount, c.amount);
    EXPECT_EQ(m->goalProgress, 0);
    EXPECT_FALSE(m->started);
    EXPECT_FALSE(m->claimed);
  }
}

TEST_F(MissionsDrawTest, TheAcceptBonusIsWeightedTowardFiveCoins) {
  // Weights 2, 4, 0.5, 0.25 over 6.75.
  const std::pair<float, int> cases[] = {{0.0f, 3}, {0.29f, 3}, {0.30f, 5}, {0.88f, 5}, {0.90f, 7}, {0.97f, 9}};
  for (auto [value, bonus] : cases) {
    Random::Script({value});
    // The constructor itself draws the bonus, so making a mission uses up one scripted value.
    EXPECT_EQ(MissionsManager::Mission(0, G::KILLS, MissionScope::GLOBAL, 3, 0).acceptValue, bonus) << value;
  }
}

TEST_F(MissionsDrawTest, AGoalAlreadyHeldIsDrawnAgain) {
  missions->activeMissions[0] = MakeMission(G::KILLS, 5, 0, true);
  // This goal sits in the very slot being filled and still counts as held, so drawing it leads to
  // another draw.
  missions->activeMissions[1] = MakeMission(G::HEALS, 5, 0, true);
  // A rejected draw still uses its toss, amount and bonus. The script therefore holds 4 + 4 + 3
  // values and one for the reward, and none may remain at the end.
  auto draws = Draws(0, 0, 0, 11);
  const auto second = Draws(6, 0, 0, 5);
  const auto third = Draws(12, std::nullopt, 0, 16);
  draws.insert(draws.end(), second.begin(), second.end());
  draws.insert(draws.end(), third.begin(), third.end());
  draws.push_back(0.9f);
  Random::Script(draws);
  const auto m = missions->RandomMission(1, 0);
  EXPECT_EQ(m->goal, G::GEAR_SCORE);
  EXPECT_EQ(m->goalAmount, 50);
  EXPECT_EQ(Random::ScriptedRemaining(), 0u);
}

TEST_F(MissionsDrawTest, TheEleventhDrawIsFinalEvenWhenItRepeatsAGoal) {
  missions->activeMissions[0] = MakeMission(G::KILLS, 5, 0, true);
  std::vector<float> draws;
  // Eleven full draws of four values each, plus the reward toss, make 45. The limit keeps the
  // redraw from going on forever when the same goal keeps coming up.
  for (int i = 0; i < 11; ++i) {
    const auto d = Draws(0, 0, 0, 11);
    draws.insert(draws.end(), d.begin(), d.end());
  }
  draws.push_back(0.9f);
  Random::Script(draws);
  const auto m = missions->RandomMission(1, 0);
  EXPECT_EQ(m->goal, G::KILLS);
  EXPECT_EQ(Random::ScriptedRemaining(), 0u);
}

TEST_F(MissionsDrawTest, RewardsFollowScopeGoalAndTheRowsTopAmount) {
  struct Case {
    const char* why;
    G goal;
    MissionScope scope;
    int amount;
    std::optional<float> toss;
    bool gems;
    int value;
  };
  // The toss has five equal parts: 0.1 falls in part 0 and gives one gem, 0.3 falls in part 1 and
  // gives 30 coins. Global kills at the top amount of 15 skip the toss and give three gems, while
  // 14 has to take it.
  const Case cases[] = {
      {"global kills at the top amount", G::KILLS, MissionScope::GLOBAL, 15, std::nullopt, true, 3},
      {"global pro wins at the top", G::WIN_PRO, MissionScope::GLOBAL, 3, std::nullopt, true, 3},
      {"global kills below the top, toss 0", G::KILLS, MissionScope::GLOBAL, 14, 0.1f, true, 1},
      {"global kills below the top, toss 1..4", G::KILLS, MissionScope::GLOBAL, 14, 0.3f, false, 30},
      {"easy wins at their top are no gem goal", G::WIN_EASY, MissionScope::GLOBAL, 5, 0.9f, false, 30},
      {"gear score, toss 0", G::GEAR_SCORE, MissionScope::GLOBAL, 60, 0.0f, true, 1},
      {"one match keeps coins", G::KILLS, MissionScope::MATCH, 4, std::nullopt, false, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Made before the script is set, because its constructor draws the accept bonus and would take
    // the value meant for the reward toss.
    MissionsManager::Mission m(0, c.goal, c.scope, c.amount, 0);
    if (c.toss) Random::Script({*c.toss});
    m.SetReward(missions->missionConstraints);
    EXPECT_EQ(Random::ScriptedRemaining(), 0u);
    Random::ClearScript();
    EXPECT_EQ(m.isRewardGems, c.gems);
    EXPECT_EQ(m.rewardValue, c.value);
  }
}

TEST_F(MissionsDrawTest, TheDrawTableNeverOffersThePistolPickupOrTheTutorial) {
  ASSERT_EQ(missions->missionConstraints.size(), 28u);
  for (const MissionConstraint& c : missions->missionConstraints) {
    EXPECT_NE(c.goal, G::EQUIP_PISTOL);
    EXPECT_NE(c.goal, G::PLAY_TUTORIAL);
    // Equal weights make every row equally likely, which the scripted picks of one row in 28
    // depend on.
    EXPECT_EQ(c.weight, 1);
    EXPECT_GE(c.minGlobalGoal, 1);
    // The one-match minimum matters only for rows that may be drawn for one match, so the others
    // are not checked.
    if (!c.globalScopeOnly) {
      EXPECT_GE(c.minRunGoal, 1);
    }
  }
}

}  // namespace
}  // namespace game
