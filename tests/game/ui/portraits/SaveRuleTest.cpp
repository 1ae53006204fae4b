// The results screen and the best-placement record: which matches replace the stored record
// (an equal or better placement, or any while the stored one is below 1; never a match the
// player did not spawn in), and both portraits rebuilt from the match 3 s after scoring it.
#include <gtest/gtest.h>

#include "game/progression/wardrobe/Clothing.h"
#include "game/ui/portraits/HighScoreSnapshot.h"
#include "game/ui/portraits/ShareSnapshot.h"
#include "tests/game/ui/menus/ResultsFixture.h"

namespace game {
namespace {

using engine::GameObject;

// Each test gives the results screen a local avatar through Avatar, spawned or not, and then calls
// Populate with a placement out of 14. The outcome is read in two places: the stored record,
// through HighScoreInfo::ReadStored, and lastRank of the two makers created in SetUp. The record
// is checked straight after Populate, while the portraits need world time to pass first.
class SaveRuleTest : public ResultsFixture {
 protected:
  void SetUp() override {
    ResultsFixture::SetUp();
    best = GameObject::Create("HighScoreSnapshot")->AddComponent<HighScoreSnapshot>();
    share = GameObject::Create("ShareSnapshot")->AddComponent<ShareSnapshot>();
    // Gives both makers a first frame before a test saves a record or fills the screen.
    world.Step();
  }
  HighScoreSnapshot* best = nullptr;
  ShareSnapshot* share = nullptr;
};

TEST_F(SaveRuleTest, TheRecordIsReplacedByAnEqualOrBetterPlacement) {
  struct Case {
    int storedBest;
    int placement;
    bool spawned;
    bool written;
  };
  // In {0, 14, true} the stored 0 is below 1, so even fourteenth place is written. In {0, 7,
  // false} the stored value would allow it too, but the player never spawned and the 0 stays.
  const Case cases[] = {
      {3, 3, true, true},    {3, 4, true, false}, {3, 1, true, true},   {0, 14, true, true},
      {1000, 9, true, true}, {1, 2, true, false}, {5, 2, false, false}, {0, 7, false, false},
  };
  // The worn items differ from the bare male_head_00 record saved for each case, so the stored
  // head tells which of the two writes came last.
  Clothing::SelectClothing(Clothing::Type::HAT, "clothing_hat_02");
  Clothing::SelectClothing(Clothing::Type::SHIRT, "clothing_shirt_01");
  engine::PlayerPrefs::SetString("selectedHead", "female_head_03");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stored " << c.storedBest << ", placed " << c.placement
                                      << (c.spawned ? "" : ", never spawned"));
    // Sets the stored record and highestRank together, so a case does not inherit the result of
    // the one before.
    HighScoreSnapshot::SaveInfo("male_head_00", {}, {}, {}, c.storedBest);
    ASSERT_EQ(HighScoreSnapshot::highestRank, c.storedBest);
    Avatar(c.spawned);
    // One screen serves all the cases, so its done flag is lowered before each new Populate.
    screen->donePopulate = false;
    screen->Populate(c.placement, 14);
    std::optional<HighScoreInfo> stored = HighScoreInfo::ReadStored();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->rank, c.written ? c.placement : c.storedBest);
    EXPECT_EQ(HighScoreSnapshot::highestRank, c.written ? c.placement : c.storedBest);
    if (c.written) {
      EXPECT_EQ(stored->headId, "female_head_03");
      EXPECT_EQ(stored->baseClothingIds, (std::vector<std::string>{"clothing_hat_02", "clothing_shirt_01"}));
    } else {
      EXPECT_EQ(stored->headId, "male_head_00");
    }
    // The step completes the destruction before the next case makes its own avatar.
    engine::Object::Destroy(&NetworkedPlayer::myPlayer->gameObject());
    world.Step();
  }
}

TEST_F(SaveRuleTest, BothPortraitsAreRebuiltFromTheMatchThreeSecondsLater) {
  HighScoreSnapshot::SaveInfo("male_head_00", {}, {}, {}, 1);
  Avatar(true);
  screen->Populate(6, 14);
  EXPECT_EQ(HighScoreInfo::ReadStored()->rank, 1) << "sixth does not beat first";
  // 2.9 s and then 0.2 s more put the checks on either side of the 3 s delay.
  world.StepSeconds(2.9);
  EXPECT_NE(best->lastRank, 6);
  world.StepSeconds(0.2);
  EXPECT_EQ(best->lastRank, 6) << "from the match, not from the record";
  EXPECT_EQ(share->lastRank, 6);
}

TEST_F(SaveRuleTest, ANeverSpawnedMatchIsPortrayedWithPlacementZero) {
  Avatar(false);
  screen->Populate(9, 14);
  world.StepSeconds(3.1);
  // The 9 given to Populate reaches neither the portraits, which show 0, nor the record, which
  // reads 1000.
  EXPECT_EQ(best->lastRank, 0);
  EXPECT_EQ(share->lastRank, 0);
  EXPECT_EQ(HighScoreInfo::ReadStored()->rank, 1000);
}

}  // namespace
}  // namespace game
