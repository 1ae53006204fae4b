// A whole offline match from the first scene to its results: the local avatar dies, the match
// controller ends the match, and the results screen books it into the stored profile.
#include <gtest/gtest.h>

#include "FirstSceneFixture.h"
#include "engine/json/Json.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/match/MatchManager.h"
#include "game/progression/missions/MissionsManager.h"
#include "game/ui/menus/MenuMatchOverMP.h"

namespace menustest {
namespace {

using game::GameController;
using game::MatchManager;
using game::MenuMatchOverMP;

// Plays one offline match end to end and compares the stored profile before and after. The order
// matters: the network manager goes offline and joins, the world is stepped until a match
// controller has started, and only then can the spawned avatar be killed. The death fills the
// results, later frames end the match and open the screen, and a second fill and opening must
// change nothing.
class ResultsMatchEnd : public FirstScene {
 protected:
  ~ResultsMatchEnd() override {
    // MenusWorld::ResetProfile leaves these statics alone, so the test that dirties them clears
    // them.
    GameController::playerStats = {};
    GameController::matchesRun = 0;
    MatchManager::isInTutorial = false;
  }
};

TEST_F(ResultsMatchEnd, ADeathEndsTheMatchAndTheResultsBookItOnce) {
  ASSERT_NE(MenuMatchOverMP::Instance(), nullptr) << "the first scene places the results screen";
  // The gain is checked as a difference, so the test does not depend on the starting balance.
  const int coinsBefore = PlayerPrefs::GetInt("numCoins");
  auto* net = game::NetworkManagerQor::Instance();
  ASSERT_NE(net, nullptr);
  net->EnterOfflineMode(false);
  net->JoinRandomGame(false);
  MatchManager* match = nullptr;
  // The controller is looked up again after each step because it may not exist yet. The limit of
  // 1200 steps turns a match that never starts into a failure instead of a hang.
  for (int i = 0; i < 60 * 20 && !(match && match->MatchStarted()); ++i) {
    world.Step();
    match = MatchManager::Instance();
  }
  ASSERT_TRUE(match && match->MatchStarted());
  world.StepSeconds(1);
  Ref<game::NetworkedPlayer> me = game::NetworkedPlayer::myPlayer;
  ASSERT_TRUE(me && me->hasSpawned);

  // No frame runs between the death and the next checks, so the results must be filled within this
  // call.
  me->Die(Vector3(0, 0, 1), 100);
  MenuMatchOverMP* results = MenuMatchOverMP::Instance();
  EXPECT_TRUE(results->donePopulate);
  EXPECT_EQ(results->placement, 14) << "the first to fall of fourteen";
  // Copied before the screen opens and credits the coins, to be compared with the stored balance
  // later.
  const int coins = MenuMatchOverMP::coinsCollected;
  EXPECT_EQ(GameController::playerStats.offlineMatches, 1);
  EXPECT_EQ(engine::json::Read<GameController::Stats>(PlayerPrefs::GetString("playerStats"))->offlineMatches, 1);

  world.StepSeconds(4);
  EXPECT_TRUE(match->GameHasEnded());
  EXPECT_EQ(game::MenusManager::Instance()->curMenu, game::MenuType::MP_MATCH_OVER);
  EXPECT_TRUE(GameObject::Find("MatchOverMenu/Content")->activeSelf());
  world.StepSeconds(4);
  EXPECT_EQ(PlayerPrefs::GetInt("matchesRun"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("numCoins"), coinsBefore + coins);
  for (int slot = 0; slot < 3; ++slot)
    EXPECT_TRUE(PlayerPrefs::HasKey(game::MissionsManager::MissionKey(slot))) << slot;

  // First place instead of fourteenth would change the statistics and coins if this second fill
  // were accepted.
  results->Populate(1, 14);
  results->OpenMenu();
  world.StepSeconds(3);
  EXPECT_EQ(PlayerPrefs::GetInt("matchesRun"), 1) << "the same match books no more";
  EXPECT_EQ(PlayerPrefs::GetInt("numCoins"), coinsBefore + coins);
  EXPECT_EQ(GameController::playerStats.offlineMatches, 1);
}

}  // namespace
}  // namespace menustest
