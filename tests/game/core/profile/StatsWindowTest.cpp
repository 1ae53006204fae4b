// The statistics panel: opened with an interstitial request, showing the eleven counters.
#include <gtest/gtest.h>

#include "engine/services/RecordingHostBridge.h"
#include "engine/ui/Text.h"
#include "game/core/profile/StatsWindow.h"
#include "ProfileFixture.h"

namespace game {
namespace {

using namespace engine;

// The fixture builds a statistics panel by hand, since no scene data is loaded here. Fields fixes
// one order for the eleven text references, and both MakeWindow and the tests walk the panel
// through it.
class StatsWindowTest : public ProfileFixture {
 protected:
  StatsWindow* MakeWindow() {
    auto* stats = GameObject::Create("Stats")->AddComponent<StatsWindow>();
    // Both objects start inactive, so finding them active later proves that Open switched them on.
    stats->window = GameObject::Create("Window");
    stats->bestScoresUI = GameObject::Create("BestScores");
    stats->window->SetActive(false);
    stats->bestScoresUI->SetActive(false);
    for (Ref<Text>* field : Fields(*stats)) *field = GameObject::Create("Counter")->AddComponent<Text>();
    return stats;
  }
  // Returns the addresses of the references, not the texts, so MakeWindow can assign through them.
  // The order is places, offline wins, online totals, offline totals; the expected array below
  // depends on it.
  static std::vector<Ref<Text>*> Fields(StatsWindow& s) {
    return {&s.firsts,  &s.seconds,       &s.thirds,          &s.easyWins,       &s.medWins,         &s.hardWins,
            &s.proWins, &s.totalKills_On, &s.totalMatches_On, &s.totalKills_Off, &s.totalMatches_Off};
  }
};

TEST_F(StatsWindowTest, AbsentStatisticsShowElevenZeros) {
  Launch();
  StatsWindow* stats = MakeWindow();
  EXPECT_EQ(StatsWindow::Instance(), stats);
  stats->Open();
  for (Ref<Text>* field : Fields(*stats)) EXPECT_EQ((*field)->text, "0");
  EXPECT_TRUE(stats->window->activeSelf());
  EXPECT_TRUE(stats->bestScoresUI->activeSelf());
  ASSERT_FALSE(services->host->calls().empty());
  EXPECT_EQ(services->host->calls().back().method, "ChaPing");
}

TEST_F(StatsWindowTest, EachCounterGoesToItsText) {
  PlayerPrefs::SetString("playerStats",
                         "{\"onlineFirstPlaces\":1,\"onlineSecondPlaces\":2,\"onlineThirdPlaces\":3,\"onlineKills\":4,"
                         "\"onlineMatches\":5,\"offlineEasyWins\":6,\"offlineMediumWins\":7,\"offlineHardWins\":8,"
                         "\"offlineProWins\":9,\"offlineKills\":10,\"offlineMatches\":11}");
  Launch();
  StatsWindow* stats = MakeWindow();
  // One reference is left unset, so Open has to skip that counter and still fill the one after it.
  stats->totalKills_Off.Reset();
  stats->Open();
  // Values follow the order of Fields, not of the JSON: index 3 is easyWins, so it expects
  // offlineEasyWins, 6. The nullptr at index 9 matches the reference reset above.
  const char* expected[] = {"1", "2", "3", "6", "7", "8", "9", "4", "5", nullptr, "11"};
  auto fields = Fields(*stats);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (expected[i]) {
      EXPECT_EQ((*fields[i])->text, expected[i]) << i;
    }
  }
}

}  // namespace
}  // namespace game
