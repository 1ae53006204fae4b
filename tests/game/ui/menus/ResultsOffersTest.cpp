// Showing the results: the match counter and the coin credit once per match, the one extra
// offer by matches run and coins, the free coin gift and the rewarded video's reward.
#include <gtest/gtest.h>

#include "ResultsFixture.h"

namespace game {
namespace {

using engine::PlayerPrefs;

// Drives the results screen's offers directly, without playing a match. Each test sets a profile
// and usually a match controller, calls the screen's methods, then reads which buttons are active
// and what was stored. Booking is tied to the match controller: opening the screen repeatedly
// counts one match, and a new controller allows the next booking. The delayed offers are checked
// by stepping the world to just before and just after they appear.
class ResultsOffersTest : public ResultsFixture {
 protected:
  // The defaulted comparison checks all five buttons at once. The field order must match both
  // Buttons() and the rows of the case table, which are filled by position.
  struct Shown {
    bool continueButtons, freeCoins, lootBox, video, home;
    bool operator==(const Shown&) const = default;
  };
  Shown Buttons() const {
    return {screen->continueButtons->activeSelf(), screen->freeCoinsButton->activeSelf(),
            screen->lootBoxButton->activeSelf(), screen->rewardedAdButton->activeSelf(),
            screen->singleHomeButton->activeSelf()};
  }
  // Sets the static and the stored copy alike, so a later difference between them comes from the
  // code under test.
  void Profile(int coins, int matchesRun) {
    GameController::numCoins = coins;
    PlayerPrefs::SetInt("numCoins", coins);
    GameController::matchesRun = matchesRun;
    PlayerPrefs::SetInt("matchesRun", matchesRun);
  }
};

// The match is counted and its coins are added before the offer is chosen. With 7 matches before,
// this is the 8th and brings the gift; with 90 + 10 = 100 coins the crate is offered, while 70 +
// 25 = 95 falls short and leaves room for the video.
TEST_F(ResultsOffersTest, OneExtraOfferByMatchesRunAndCoins) {
  struct Case {
    const char* why;
    int coins, matchCoins, matchesBefore;
    bool video;
    Shown shown;
    bool videoAfter;
  };
  const Case cases[] = {
      {"first match, 50 + 10: the gift first", 50, 10, 0, true, {false, true, false, false, false}, true},
      {"first match, 20 + 10: continue stays", 20, 10, 0, false, {true, true, false, false, false}, false},
      {"every eighth match: the gift", 500, 10, 7, true, {true, true, false, false, false}, true},
      {"match 3 with 100 in all: the crate", 90, 10, 2, true, {true, false, true, false, false}, true},
      {"match 9, 70 + 25: the video while it lasts", 70, 25, 8, true, {true, false, false, true, false}, false},
      {"match 9, 70 + 25, no video left: nothing", 70, 25, 8, false, {true, false, false, false, false}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Clearing the world destroys the old screen, so a new one is made before it is used again.
    engine::World::Clear();
    screen = MakeScreen();
    Match(0);
    Profile(c.coins, c.matchesBefore);
    MenuMatchOverMP::coinsCollected = c.matchCoins;
    screen->doRewardedVid = c.video;
    screen->DoResultsMenu();
    EXPECT_EQ(GameController::matchesRun, c.matchesBefore + 1);
    EXPECT_EQ(PlayerPrefs::GetInt("matchesRun"), c.matchesBefore + 1);
    EXPECT_EQ(Buttons(), c.shown);
    // Only the row that shows the video uses up the flag; where the gift or the crate wins, it
    // stays true for later.
    EXPECT_EQ(screen->doRewardedVid, c.videoAfter);
    EXPECT_EQ(PlayerPrefs::GetInt("numCoins"), c.coins + c.matchCoins);
  }
}

TEST_F(ResultsOffersTest, OpeningTheScreenAgainBooksTheMatchNoMore) {
  Match(0);
  Profile(20, 4);
  MenuMatchOverMP::coinsCollected = 12;
  // Adding this component is enough to credit the coins: 20 + 12 = 32 before OpenMenu has been
  // called.
  screen->gameObject().AddComponent<AfterMatchCoins>();
  EXPECT_EQ(PlayerPrefs::GetInt("numCoins"), 32) << "shown: the match coins credited";
  screen->OpenMenu();
  screen->OpenMenu();
  // A direct call is refused too, so the guard covers the credit itself and not just the opening.
  screen->GiveCollectedCoins();
  EXPECT_EQ(GameController::matchesRun, 5);
  EXPECT_EQ(PlayerPrefs::GetInt("numCoins"), 32);

  // A fresh controller stands for the next match: the count goes from 5 to 6 and the coins from 32
  // to 35.
  Match(0);
  MenuMatchOverMP::coinsCollected = 3;
  screen->OpenMenu();
  EXPECT_EQ(GameController::matchesRun, 6) << "the next match books again";
  EXPECT_EQ(PlayerPrefs::GetInt("numCoins"), 35);
}

// OpenMenu uses up the newTrophy flag but leaves the match uncounted; the shim's DoResults call
// then does the booking that OpenMenu would otherwise have done.
TEST_F(ResultsOffersTest, AfterANewTrophyTheResultsWaitForTheFanfaresEvent) {
  Match(0);
  Profile(0, 0);
  auto* shim = Child("Shim")->AddComponent<DoResultsShim>();
  shim->menu = screen;
  screen->newTrophy = true;
  screen->OpenMenu();
  EXPECT_FALSE(screen->newTrophy);
  EXPECT_EQ(GameController::matchesRun, 0) << "the fanfare plays first";
  shim->DoResults();
  EXPECT_EQ(GameController::matchesRun, 1);
  EXPECT_TRUE(screen->freeCoinsButton->activeSelf());
}

TEST_F(ResultsOffersTest, PlayingAgainClearsTheFilledMatch) {
  Match(0);
  Avatar(true);
  screen->Populate(3, 14);
  ASSERT_TRUE(screen->donePopulate);
  screen->PlayAgain("");
  EXPECT_FALSE(screen->donePopulate);
  // The fill flag drops at once, but the avatar is checked only after a frame has run.
  world.Step();
  EXPECT_FALSE(NetworkedPlayer::myPlayer) << "the finished match's avatars are cleaned up";
}

// The gift is 60 less 10 for each one given before, and never under 20, so the fifth and sixth
// both pay 20. The balance runs 50, 110, 160, 200, 230, 250, 270.
TEST_F(ResultsOffersTest, TheFreeGiftShrinksToTwentyAndOffersTheCrateThenTheWayHome) {
  Profile(50, 1);
  const int want[] = {60, 50, 40, 30, 20, 20};
  int coins = 50;
  for (int amount : want) {
    // Each press hides the button, so it is switched on again to prove that the next press hides
    // it.
    screen->freeCoinsButton->SetActive(true);
    screen->FreeCoinsPressed();
    coins += amount;
    EXPECT_FALSE(screen->freeCoinsButton->activeSelf());
    EXPECT_EQ(TextOf(screen->getCoinsText), "+" + std::to_string(amount));
    EXPECT_EQ(PlayerPrefs::GetInt("numCoins"), coins);
  }
  EXPECT_EQ(PlayerPrefs::GetInt("numPrizesGiven"), 6);

  // A new world drops whatever the six presses left waiting, so the times below count from a
  // single press.
  engine::World::Clear();
  screen = MakeScreen();
  PlayerPrefs::SetInt("numPrizesGiven", 0);
  Profile(50, 1);
  screen->FreeCoinsPressed();
  // The crate must appear between 1.7 and 1.9 seconds after the press, and the way home between
  // 7.7 and 8.0 seconds.
  world.StepSeconds(1.7);
  EXPECT_FALSE(screen->lootBoxButton->activeSelf());
  world.StepSeconds(0.2);
  EXPECT_TRUE(screen->lootBoxButton->activeSelf());
  world.StepSeconds(5.8);
  EXPECT_FALSE(screen->singleHomeButton->activeSelf());
  world.StepSeconds(0.3);
  EXPECT_TRUE(screen->singleHomeButton->activeSelf());
}

TEST_F(ResultsOffersTest, ASmallBalanceGetsNoCrateOffer) {
  // 10 + 60 = 70 coins stay under the 100 of the crate offer, and ten seconds is past both delays.
  Profile(10, 3);
  screen->FreeCoinsPressed();
  world.StepSeconds(10);
  EXPECT_FALSE(screen->lootBoxButton->activeSelf());
  EXPECT_FALSE(screen->singleHomeButton->activeSelf());
}

TEST_F(ResultsOffersTest, AWatchedVideoPaysTwenty) {
  // 85 + 20 = 105, so it is the video's reward that lifts the balance over the crate's 100.
  Profile(85, 3);
  screen->rewardedAdButton->SetActive(true);
  screen->FinishedRewardedVideo();
  EXPECT_FALSE(screen->rewardedAdButton->activeSelf());
  EXPECT_EQ(TextOf(screen->getCoinsText), "+20");
  EXPECT_EQ(PlayerPrefs::GetInt("numCoins"), 105);
  world.StepSeconds(2);
  EXPECT_TRUE(screen->lootBoxButton->activeSelf());
  world.StepSeconds(7);
  EXPECT_FALSE(screen->singleHomeButton->activeSelf()) << "the way home waits only on the first match";
}

}  // namespace
}  // namespace game
