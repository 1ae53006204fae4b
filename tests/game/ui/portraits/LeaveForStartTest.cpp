// Leaving a match for the start screen through a switch button rebuilds the best-placement
// portrait from the stored record; leaving for another menu does not.
#include <gtest/gtest.h>

#include "PortraitsFixture.h"
#include "game/ui/menus/MenuSwitchButton.h"
#include "game/ui/menus/MenusManager.h"

namespace portraitstest {
namespace {

using game::MenuType;

class LeaveForStartTest : public PortraitsWorld {
 protected:
  ~LeaveForStartTest() override { game::MenusManager::ResetStatics(); }
};

TEST_F(LeaveForStartTest, OnlyTheStartScreenRebuildsThePortraitFromTheRecord) {
  game::HighScoreSnapshot* maker = Best();
  world.Step();
  HighScoreInfo stored;
  stored.rank = 4;
  stored.headId = "male_head_03";
  ASSERT_TRUE(HighScoreInfo::Store(stored));
  for (MenuType target : {MenuType::CHARACTER, MenuType::START}) {
    SCOPED_TRACE(static_cast<int>(target));
    maker->MakeSnapshot("female_head_00", {}, {}, {}, 9);
    world.Step();
    auto* button = GameObject::Create("Leave")->AddComponent<game::MenuSwitchButton>();
    button->leaveMatch = true;
    button->menuType = target;
    button->OnClick();
    EXPECT_EQ(maker->lastRank, target == MenuType::START ? 4 : 9);
    world.Step();
  }
  EXPECT_EQ(game::HighScoreSnapshot::Instance(), maker) << "the portrait outlives the scene load";
}

}  // namespace
}  // namespace portraitstest
