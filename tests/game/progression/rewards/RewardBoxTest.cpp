// The free coin box on a fake clock: its periods and fill, when its buttons show, the coins it
// pays (20 to 32), the next box's time, a double tap that pays once, and a payout that survives
// the start menu closing.
#include <gtest/gtest.h>

#include "RewardsFixture.h"
#include "engine/services/RecordingClock.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/sound/QorTimer.h"
#include "game/progression/rewards/RewardBox.h"

namespace rewardstest {

using game::QorTimer;
using game::RewardBox;

// Two kinds of time run here: the fake clock decides when a box is due, and world steps drive the
// opening and the texts. Stepping the world does not move the clock, so a test can wait for a
// payout and still find the full period left.
class FreeBox : public RewardsWorld {
 protected:
  FreeBox() {
    services->clock->Set(CivilTime{2026, 3, 1, 12, 0, 0});
    timer = GameObject::Create("Timers")->AddComponent<QorTimer>();
    GameObject* root = GameObject::Create("RewardBox");
    box = root->AddComponent<RewardBox>();
    box->prizeButton = Child("PrizeButton", root);
    box->timeButton = Child("TimeButton", root);
    box->availableText = Child("Available", root);
    box->fillTimer = Child("Fill", root)->AddComponent<Image>();
    box->timerText = Child("Timer", root)->AddComponent<Text>();
    box->coinPrizeText = Child("Coins", root)->AddComponent<Text>();
    // One match and a tutorial status of 2 are the smallest values in these tests that let the
    // buttons show.
    GameController::matchesRun = 1;
    GameController::menuTutorialStatus = 2;
    world.Step();
  }
  static GameObject* Child(const std::string& name, GameObject* parent) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetParent(&parent->transform(), false);
    return g;
  }
  // Opens the box with the coin draw and waits for the whole opening.
  int Open(float draw) {
    // The result is the difference in coins, so 0 means that the box was ignored. Three seconds
    // are enough for the payout, which comes 1.75 s after the tap.
    const int before = PlayerPrefs::GetInt("numCoins", 0);
    Random::Script({draw});
    box->OpenBox();
    world.StepSeconds(3);
    return PlayerPrefs::GetInt("numCoins", 0) - before;
  }

  QorTimer* timer = nullptr;
  RewardBox* box = nullptr;
};

TEST_F(FreeBox, BoxesComeSevenTwentySixtyThenEveryHundredTwentyMinutes) {
  // The index is the number of boxes opened so far. With none opened the period is 0, so the first
  // box is due at once, and from the fourth on it stays at 7200 s.
  const float periods[] = {0, 420, 1200, 3600, 7200, 7200, 7200};
  for (int n = 0; n < 7; ++n) EXPECT_FLOAT_EQ(RewardBox::PeriodSeconds(n), periods[n]) << n;
  const float minutes[] = {7, 20, 60, 120, 120};
  for (int n = 0; n < 5; ++n) {
    SCOPED_TRACE(n);
    // The prize grows evenly from 20 to 32 with the draw: 20 + 0.5 * 12 = 26.
    EXPECT_EQ(Open(0.5f), 26);
    EXPECT_EQ(PlayerPrefs::GetInt(RewardBox::kStoredKey, 0), n + 1);
    EXPECT_FLOAT_EQ(timer->GetTimeLeft(), minutes[n] * 60) << "the next box's time";
    EXPECT_FALSE(box->opening);
    EXPECT_TRUE(box->timeButton->activeSelf());
    EXPECT_FALSE(box->prizeButton->activeSelf());
    // Three quarters of the wait must fill the image to 0.75. For the first wait of 420 s that is
    // 315 s.
    services->clock->AdvanceSeconds(minutes[n] * 60 * 0.75);
    world.Step();
    EXPECT_NEAR(box->fillTimer->fillAmount(), 0.75f, 1e-4f);
    // The last quarter plus one second takes the clock past the due time, so the next Open pays.
    services->clock->AdvanceSeconds(minutes[n] * 60 * 0.25 + 1);
  }
}

TEST_F(FreeBox, AFirstBoxIsFullAndThePrizeIsTwentyToThirtyTwoCoins) {
  EXPECT_FLOAT_EQ(box->fillTimer->fillAmount(), 1);
  EXPECT_TRUE(box->prizeButton->activeSelf()) << "the first box is due at once";
  EXPECT_EQ(Open(0.0f), 20);
  EXPECT_EQ(box->coinPrizeText->text, "+20");
  services->clock->AdvanceSeconds(7 * 60);
  // The clock moved by exactly seven minutes, so a box is already due at the very end of its
  // period. A draw of 1.0 reaches the full 32 coins.
  EXPECT_EQ(Open(1.0f), 32);
  EXPECT_EQ(box->coinPrizeText->text, "+32");
  EXPECT_EQ(Plays(GameSound::Menu_DailyPrize), 2);
}

TEST_F(FreeBox, ADoubleTapPaysOnceAndABoxNotDueIsIgnored) {
  Random::Script({0.0f});
  box->OpenBox();
  box->OpenBox();
  world.StepSeconds(1.8);
  EXPECT_EQ(PlayerPrefs::GetInt("numCoins", 0), 20) << "paid 1.75 s after the tap";
  // The coins have been paid and the next box's time is ahead, so this tap must not start another
  // payout.
  box->OpenBox();
  world.StepSeconds(2);
  EXPECT_EQ(PlayerPrefs::GetInt("numCoins", 0), 20);
  EXPECT_EQ(Open(0.0f), 0) << "the next box is not due";
  EXPECT_EQ(PlayerPrefs::GetInt(RewardBox::kStoredKey, 0), 1);
}

TEST_F(FreeBox, ButtonsShowOnlyAfterAMatchAndTheMenuTutorial) {
  struct Row {
    int matches, tutorial;
    bool due, prize, time;
  };
  // A box that is due still shows no button without a match or with the tutorial at 1. When both
  // conditions hold, being due decides between the prize button and the time button.
  const Row rows[] = {{0, 2, true, false, false}, {1, 1, true, false, false}, {1, 0, false, false, false},
                      {1, 2, true, true, false},  {1, 2, false, false, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.matches << " matches, tutorial " << r.tutorial << (r.due ? " due" : ""));
    GameController::matchesRun = r.matches;
    GameController::menuTutorialStatus = r.tutorial;
    // The time is given in minutes from now; a negative value lies in the past and makes the box
    // due.
    timer->SetNewPrizeTime(r.due ? -1.0f : 5.0f);
    world.Step();
    EXPECT_EQ(box->prizeButton->activeSelf(), r.prize);
    EXPECT_EQ(box->timeButton->activeSelf(), r.time);
    EXPECT_TRUE(box->availableText->activeSelf());
  }
  box->Deactivate();
  world.Step();
  EXPECT_FALSE(box->availableText->activeSelf()) << "away from the start menu";
}

TEST_F(FreeBox, ThePayoutSurvivesTheStartMenuClosing) {
  Random::Script({0.0f});
  box->OpenBox();
  // The object is switched off straight after the tap, long before the 1.75 s are over. The coins,
  // the end of the opening and the next box's time must all still arrive.
  box->gameObject().SetActive(false);
  world.StepSeconds(3);
  EXPECT_EQ(PlayerPrefs::GetInt("numCoins", 0), 20);
  EXPECT_FALSE(box->opening);
  EXPECT_FLOAT_EQ(timer->GetTimeLeft(), 7 * 60);
}

TEST_F(FreeBox, TheTimeButtonShowsTheCountdown) {
  // 90 minutes are shown as hours, minutes and seconds: 1:30:00.
  timer->SetNewPrizeTime(90);
  box->CheckTime();
  world.Step(2);
  EXPECT_EQ(box->timerText->text, "1:30:00");
  services->clock->AdvanceSeconds(1);
  // The clock has moved one second, and these frames give the text time to refresh. The 1.1 s of
  // frames do not count towards the countdown, so it reads 1:29:59.
  world.StepSeconds(1.1);
  EXPECT_EQ(box->timerText->text, "1:29:59");
}

}  // namespace rewardstest
