// A slot's view of its mission: the state shown, its texts, accepting (stored at once, paid
// once even across a killed process), claiming once, and the replacement when time is up.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/profile/GameController.h"
#include "game/progression/missions/MissionSlot.h"
#include "game/progression/missions/MissionsUI.h"
#include "game/ui/menus/CurrencyUI.h"
#include "MissionsFixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::PlayerPrefs;
using G = MissionGoal;

// Drives one slot view at a time against a launched missions service, with coins and gems starting
// from zero.
class MissionSlotTest : public MissionsFixture {
 protected:
  void SetUp() override {
    MissionsFixture::SetUp();
    // The counters are static and would carry over from an earlier test. The base set-up has to
    // come first, because it opens the preferences that the launch reads.
    GameController::numCoins = GameController::numGems = 0;
    missions = Launch();
    // The currency bar, switched off so that every reward it is given lands at once.
    GameObject::Create("CurrencyUI")->AddComponent<CurrencyUI>()->SetEnabled(false);
  }
  void TearDown() override {
    GameController::numCoins = GameController::numGems = 0;
    MissionsFixture::TearDown();
  }
  GameObject* Child(GameObject* parent, const char* name) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetParent(&parent->transform(), false);
    return g;
  }
  // Builds by hand the object tree a slot needs. The view has no mission to show until Populate is
  // called or a panel that lists it is switched on.
  MissionSlot* View(int slot) {
    GameObject* root = GameObject::Create("Slot");
    auto* v = root->AddComponent<MissionSlot>();
    v->missionSlot = slot;
    v->waitingState = Child(root, "Waiting");
    v->availableState = Child(root, "Available");
    v->activeState = Child(root, "Active");
    v->completedState = Child(root, "Completed");
    v->goalTexts = {Child(v->availableState.get(), "Goal")->AddComponent<engine::Text>(),
                    Child(v->activeState.get(), "Goal")->AddComponent<engine::Text>()};
    v->timerTexts = {Child(v->activeState.get(), "Timer")->AddComponent<engine::Text>()};
    v->progressBar = Child(v->activeState.get(), "Bar")->AddComponent<engine::Image>();
    v->progressText = Child(v->activeState.get(), "Progress")->AddComponent<engine::Text>();
    v->rewardTexts = {Child(root, "Reward")->AddComponent<engine::Text>()};
    v->coinIcons = {Child(root, "Coin")};
    v->gemIcons = {Child(root, "Gem")};
    v->startReward = Child(v->availableState.get(), "Bonus")->AddComponent<engine::Text>();
    return v;
  }
  // Reports the first state object that is on, in this order, so a second one left on by mistake
  // would go unnoticed.
  static const char* Shown(const MissionSlot* v) {
    if (v->waitingState->activeSelf()) return "waiting";
    if (v->availableState->activeSelf()) return "available";
    if (v->activeState->activeSelf()) return "active";
    if (v->completedState->activeSelf()) return "completed";
    return "none";
  }

  MissionsManager* missions = nullptr;
};

TEST_F(MissionSlotTest, TheViewShowsTheMissionsState) {
  struct Case {
    bool started, claimed;
    int progress;
    const char* shown;
  };
  // Not started means available. Once started, progress decides between active and completed, with
  // 3 of 3 being complete, and a claimed mission shows waiting although its progress is still
  // full.
  const Case cases[] = {{false, false, 0, "available"},
                        {true, false, 1, "active"},
                        {true, false, 3, "completed"},
                        {true, true, 3, "waiting"}};
  MissionSlot* v = View(2);
  for (const Case& c : cases) {
    // The service and the view share this mission, so changing it here changes what the service
    // holds.
    auto m = missions->GetActiveMissionPtr(2);
    m->started = c.started;
    m->claimed = c.claimed;
    m->goalProgress = c.progress;
    v->Populate(m);
    EXPECT_STREQ(Shown(v), c.shown);
  }
  // The last row left the mission started and claimed; undoing the claim and setting progress to 1
  // makes it active again.
  auto m = missions->GetActiveMissionPtr(2);
  m->claimed = false;
  m->goalProgress = 1;
  v->Populate(m);
  EXPECT_EQ(v->progressText->text, "1/3");
  EXPECT_FLOAT_EQ(v->progressBar->fillAmount(), 1.0f / 3);
  EXPECT_EQ(v->rewardTexts[0]->text, "+1");
  EXPECT_TRUE(v->gemIcons[0]->activeSelf());
  EXPECT_FALSE(v->coinIcons[0]->activeSelf());
  v->UpdateTimer();
  EXPECT_EQ(v->timerTexts[0]->text, "18h 0m");
  // The fake clock moves only when told to, so the remaining time can be compared exactly: 18h
  // less half an hour is 17h 30m.
  AdvanceHours(0.5);
  v->UpdateTimer();
  EXPECT_EQ(v->timerTexts[0]->text, "17h 30m");
}

TEST_F(MissionSlotTest, AcceptingStoresTheMissionAtOnceSoTheBonusIsPaidOnce) {
  // Puts an unaccepted offer into the slot. Its bonus is drawn at random, so the payment is
  // compared with acceptValue and not with a fixed number.
  const auto fresh = missions->ReplaceMission(1);
  MissionSlot* v = View(1);
  v->Populate(fresh);
  EXPECT_STREQ(Shown(v), "available");
  EXPECT_EQ(v->startReward->text, "+" + std::to_string(fresh->acceptValue));
  v->StartMission();
  EXPECT_STREQ(Shown(v), "active");
  // Read from the stored preferences, since only what is stored there survives the kill below.
  const int paid = PlayerPrefs::GetInt("numCoins");
  EXPECT_EQ(paid, fresh->acceptValue);
  v->StartMission();
  EXPECT_EQ(PlayerPrefs::GetInt("numCoins"), paid) << "accepted already";

  // This destroys every object, including the old view, the service and the currency bar, so all
  // three are made anew and the old pointers must not be used.
  Kill();
  missions = Launch();
  GameObject::Create("CurrencyUI")->AddComponent<CurrencyUI>()->SetEnabled(false);
  EXPECT_TRUE(missions->GetActiveMission(1)->started) << "the accept reached the disk";
  MissionSlot* again = View(1);
  again->Populate(missions->GetActiveMissionPtr(1));
  EXPECT_STREQ(Shown(again), "active");
  // The stored mission is already started, so accepting it again after the relaunch adds nothing.
  again->StartMission();
  EXPECT_EQ(PlayerPrefs::GetInt("numCoins"), paid);
}

// Slot 0 holds the tutorial mission, which a single report completes and which pays 30 coins; slot
// 2 holds three kills for one gem.
TEST_F(MissionSlotTest, AClaimPaysOnceAndOnlyForACompletedMission) {
  MissionSlot* v = View(0);
  v->Populate(missions->GetActiveMissionPtr(0));
  v->ClaimReward();
  EXPECT_EQ(PlayerPrefs::GetInt("numCoins"), 0) << "not complete yet";
  EXPECT_FALSE(missions->GetActiveMission(0)->claimed);

  missions->ProgressMissions(G::PLAY_TUTORIAL, 1);
  // The view picks up the completion in its timer update, without being populated again.
  v->UpdateTimer();
  EXPECT_STREQ(Shown(v), "completed");
  v->ClaimReward();
  // The second claim finds the mission claimed already, so the total stays 30 and does not become
  // 60.
  v->ClaimReward();
  EXPECT_EQ(PlayerPrefs::GetInt("numCoins"), 30);
  EXPECT_STREQ(Shown(v), "waiting");
  EXPECT_EQ(PlayerPrefs::GetInt("promptedForNotifications"), 1);
  // The claim records the prompt but schedules nothing; notifications appear only after they have
  // been accepted.
  EXPECT_TRUE(services->notifications->scheduled().empty());

  MissionSlot* gems = View(2);
  missions->ProgressMissions(G::KILLS, 3);
  missions->AcceptNotifications();
  gems->Populate(missions->GetActiveMissionPtr(2));
  gems->ClaimReward();
  EXPECT_EQ(PlayerPrefs::GetInt("numGems"), 1);
  EXPECT_EQ(services->notifications->scheduled().size(), 3u) << "rescheduled, not added to";
}

TEST_F(MissionSlotTest, WhenTimeIsUpTheSlotDrawsAFreshOfferWhateverItsState) {
  missions->ProgressMissions(G::PLAY_TUTORIAL, 1);
  auto* panel = GameObject::Create("Panel");
  // The panel stays off until its slot list is filled, because switching it on is what populates
  // the slots: the view shows its state right after that, with no Populate call here.
  panel->SetActive(false);
  auto* ui = panel->AddComponent<MissionsUI>();
  MissionSlot* v = View(0);
  ui->missions = {v};
  panel->SetActive(true);
  EXPECT_STREQ(Shown(v), "completed");
  const auto before = v->mission;

  // Goes just past the end of slot 0's time, then runs a few frames so that the panel notices.
  AdvanceHours(6.01);
  world.StepSeconds(0.3);
  EXPECT_NE(v->mission, before) << "an unclaimed reward is lost";
  EXPECT_STREQ(Shown(v), "available");
  EXPECT_EQ(missions->GetActiveMissionPtr(0), v->mission);
  // The new offer's 23 hours count from the old end and not from now, so the 0.01 hour of lateness
  // is already used up and 22.99 remain.
  EXPECT_NEAR(HoursUntil(v->mission->_endDate), 23 - 0.01, 1e-3);
}

}  // namespace
}  // namespace game
