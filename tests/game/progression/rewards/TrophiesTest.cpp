// Trophy tiers from the stored total score: [100, 300, 600] with 350 reaches index 1, every tier
// reached answers false, thresholds out of range, storing on pause and quit, ascending data.
#include <gtest/gtest.h>

#include "RewardsFixture.h"

namespace rewardstest {

using game::TrophiesManager;

// Exercises the manager against the stored "highScore", which decides the tier, while the static
// trophyUnlocked carries the highest index reached.
class Trophies : public RewardsWorld {
 protected:
  // The stored tier is read while the component is being added, before these thresholds are set,
  // so that reading cannot depend on them.
  TrophiesManager* Make() {
    auto* m = GameObject::Create("TrophiesManager")->AddComponent<TrophiesManager>();
    m->trophyScoreReq = {100, 300, 600};
    return m;
  }
};

TEST_F(Trophies, AScoreOf350ReachesTheSecondTier) {
  TrophiesManager* m = Make();
  EXPECT_EQ(TrophiesManager::Instance(), m);
  EXPECT_EQ(TrophiesManager::trophyUnlocked, -1);
  EXPECT_EQ(m->GetCurrentTargetXP(), 100);
  // One submit may pass several tiers: 350 clears 100 and 300, so the result is index 1 with no
  // stop at 0, and 600 becomes the next target.
  PlayerPrefs::SetInt("highScore", 350);
  EXPECT_TRUE(m->SubmitXP(0)) << "the argument is not read";
  EXPECT_EQ(TrophiesManager::trophyUnlocked, 1);
  EXPECT_EQ(PlayerPrefs::GetInt(TrophiesManager::kStoredKey, -9), 1);
  EXPECT_EQ(m->GetCurrentTargetXP(), 600);
  // The score is unchanged and index 1 is already held, so a repeated submit announces nothing.
  EXPECT_FALSE(m->SubmitXP(350)) << "nothing new";

  // A score equal to the threshold counts as reached. With the last tier taken there is no next
  // target, hence -1.
  PlayerPrefs::SetInt("highScore", 600);
  EXPECT_TRUE(m->SubmitXP(250));
  EXPECT_EQ(TrophiesManager::trophyUnlocked, 2);
  EXPECT_EQ(m->GetCurrentTargetXP(), -1);
  PlayerPrefs::SetInt("highScore", 100000);
  EXPECT_FALSE(m->SubmitXP(0)) << "every tier reached";
  EXPECT_EQ(TrophiesManager::trophyUnlocked, 2);
}

TEST_F(Trophies, ThresholdsOutsideTheTiersAreMinusOne) {
  TrophiesManager* m = Make();
  for (auto [tier, target] : {std::pair{-1, -1}, {0, 100}, {2, 600}, {3, -1}}) EXPECT_EQ(m->GetTargetXP(tier), target);
  // With no tiers, a submit must answer false and the target must be -1, without reading past the
  // empty list.
  m->trophyScoreReq.clear();
  EXPECT_FALSE(m->SubmitXP(0));
  EXPECT_EQ(m->GetCurrentTargetXP(), -1);
}

TEST_F(Trophies, TheTierIsReadAtCreationAndStoredOnPauseAndQuit) {
  PlayerPrefs::SetInt(TrophiesManager::kStoredKey, 1);
  TrophiesManager* m = Make();
  EXPECT_EQ(TrophiesManager::trophyUnlocked, 1);
  // Changing the static directly leaves the store at 1, so a stored 2 can only come from the
  // pause.
  TrophiesManager::trophyUnlocked = 2;
  m->OnApplicationPause(true);
  EXPECT_EQ(PlayerPrefs::GetInt(TrophiesManager::kStoredKey, -9), 2);
  // Lower than the stored 2 on purpose: quitting writes the current tier as it is, not the larger
  // of the two.
  TrophiesManager::trophyUnlocked = 0;
  m->OnApplicationQuit();
  EXPECT_EQ(PlayerPrefs::GetInt(TrophiesManager::kStoredKey, -9), 0);
}

TEST_F(Trophies, ThresholdsMustAscend) {
  using V = std::vector<std::int32_t>;
  EXPECT_EQ(TrophiesManager::FirstDescendingTier(V{}), -1);
  EXPECT_EQ(TrophiesManager::FirstDescendingTier(V{100, 300, 600}), -1);
  // Equal neighbours pass; only a drop counts. The answer is the index of the lower tier, so 300,
  // 100, 600 gives 1.
  EXPECT_EQ(TrophiesManager::FirstDescendingTier(V{100, 100}), -1);
  EXPECT_EQ(TrophiesManager::FirstDescendingTier(V{300, 100, 600}), 1);
  EXPECT_EQ(TrophiesManager::FirstDescendingTier(V{100, 300, 200}), 2);
}

}  // namespace rewardstest
