/*
 * Shows one mission in a panel slot and handles its accept and claim buttons. Populate is the
 * centre: it settles which mission the slot holds, picks the state to show and fills in the texts.
 * The buttons and UpdateTimer change or check the mission and then go back through Populate.
 * shown_ remembers the chosen state, so the timer refreshes only what that state needs. The class
 * has no frame update of its own, so its owner has to call UpdateTimer.
 */
#include "game/progression/missions/MissionSlot.h"

#include "engine/core/StringUtil.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/menus/CurrencyUI.h"

namespace game {

using namespace engine;

MF_COMPONENT(MissionSlot);

namespace {

void SetActive(const Ref<GameObject>& obj, bool active) {
  if (obj) obj->SetActive(active);
}

}  // namespace

void MissionSlot::Describe(TypeBuilder& t) {
  t.Field("slot", &MissionSlot::missionSlot)
      .Field("waitingState", &MissionSlot::waitingState)
      .Field("availableState", &MissionSlot::availableState)
      .Field("activeState", &MissionSlot::activeState)
      .Field("completedState", &MissionSlot::completedState)
      .Field("goalTexts", &MissionSlot::goalTexts)
      .Field("timerTexts", &MissionSlot::timerTexts)
      .Field("progressBar", &MissionSlot::progressBar)
      .Field("progressText", &MissionSlot::progressText)
      .Field("rewardTexts", &MissionSlot::rewardTexts)
      .Field("coinIcons", &MissionSlot::coinIcons)
      .Field("gemIcons", &MissionSlot::gemIcons)
      .Field("startReward", &MissionSlot::startReward)
      .Method("StartMission", &MissionSlot::StartMission)
      .Method("ClaimReward", &MissionSlot::ClaimReward);
}

// Passing null asks the manager for a new mission. The loop repeats because a replacement may
// itself have run out. If none is to be had, mission stays null and the state objects keep their
// last look.
void MissionSlot::Populate(MissionsManager::MissionPtr m) {
  MissionsManager* manager = MissionsManager::Instance();
  for (;;) {
    mission = m;
    if (m && !m->TimeIsUp()) break;
    m = manager ? manager->ReplaceMission(missionSlot) : nullptr;
    if (!m) return;
  }
  // An unstarted mission is offered whatever its progress. A claimed one waits in its slot until
  // its time is up, and only then is it replaced.
  if (!m->started) {
    // Show has to come before ShowGoal, which fills only texts that are active in the hierarchy.
    Show(Shown::AVAILABLE);
    ShowGoal();
    if (startReward) startReward->text = Str("+", m->acceptValue);
  } else if (m->IsCompleted() && m->claimed) {
    Show(Shown::WAITING);
  } else if (m->IsCompleted()) {
    Show(Shown::COMPLETED);
    ShowReward();
  } else {
    Show(Shown::ACTIVE);
    ShowGoal();
    ShowProgress();
    ShowReward();
  }
}

void MissionSlot::Show(Shown state) {
  shown_ = state;
  SetActive(waitingState, state == Shown::WAITING);
  SetActive(availableState, state == Shown::AVAILABLE);
  SetActive(activeState, state == Shown::ACTIVE);
  SetActive(completedState, state == Shown::COMPLETED);
}

void MissionSlot::ShowGoal() {
  for (const Ref<Text>& t : goalTexts)
    if (t && t->gameObject().activeInHierarchy()) t->text = mission->Stringify(1);
}

void MissionSlot::ShowProgress() {
  if (progressText) progressText->text = Str(mission->goalProgress, "/", mission->goalAmount);
  // The casts avoid integer division: 3 of 4 fills 0.75 of the bar instead of 0.
  if (progressBar)
    progressBar->SetFillAmount(static_cast<float>(mission->goalProgress) / static_cast<float>(mission->goalAmount));
}

void MissionSlot::ShowReward() {
  for (const Ref<Text>& t : rewardTexts)
    if (t) t->text = Str("+", mission->rewardValue);
  // The two icon sets get opposite values, so the currency shown matches the one ClaimReward pays.
  for (const Ref<GameObject>& g : gemIcons) SetActive(g, mission->isRewardGems);
  for (const Ref<GameObject>& g : coinIcons) SetActive(g, !mission->isRewardGems);
}

void MissionSlot::UpdateTimer() {
  if (!mission) return;
  const LocalDate now = LocalDate::Now();
  // The same strict test as Mission::TimeIsUp, made in every state, so an offer that was not
  // accepted expires too.
  if (now > mission->_endDate) {
    mission = nullptr;
    Populate(nullptr);
    return;
  }
  if (shown_ == Shown::WAITING || shown_ == Shown::ACTIVE) {
    // Whole seconds, shown as hours and minutes: 20100 becomes "5h 35m".
    const auto remaining = static_cast<std::int64_t>(now.SecondsUntil(mission->_endDate));
    lastTimerText = Str(remaining / 3600 % 24, "h ", remaining / 60 % 60, "m");
    for (const Ref<Text>& t : timerTexts)
      if (t) t->text = lastTimerText;
  }
  if (shown_ == Shown::ACTIVE) {
    ShowProgress();
    // Progress is counted outside this class, so completion is noticed here, and Populate switches
    // the slot to its claim view.
    if (mission->IsCompleted()) Populate(mission);
  }
}

void MissionSlot::StartMission() {
  // A second press finds the mission started and pays no second bonus.
  if (!mission || mission->started) return;
  mission->Start();
  // Stored before the bonus is paid: a process killed in between must not offer it again.
  if (MissionsManager* manager = MissionsManager::Instance()) manager->SaveMissions();
  if (CurrencyUI* bar = CurrencyUI::Instance()) bar->GiveRewardedCoins(mission->acceptValue, missionSlot + 3, 0);
  Populate(mission);
}

// Claim saves before anything is paid, so a process killed in between loses the reward rather than
// paying it twice.
void MissionSlot::ClaimReward() {
  if (!mission) return;
  // Only a completed mission has a reward to take.
  if (mission->IsCompleted() && mission->Claim()) {
    // Notifications are refreshed only once they have been accepted; otherwise the first claim
    // records the prompt key. The reward below is paid either way.
    if (PlayerPrefs::HasKey("notificationsAccepted")) {
      if (MissionsManager* manager = MissionsManager::Instance()) manager->DoNotifications();
    } else if (!PlayerPrefs::HasKey("promptedForNotifications")) {
      PlayerPrefs::SetInt("promptedForNotifications", 1);
    }
    if (CurrencyUI* bar = CurrencyUI::Instance()) {
      if (mission->isRewardGems)
        bar->GiveRewardedGems(mission->rewardValue, missionSlot + 3, 0);
      else
        bar->GiveRewardedCoins(mission->rewardValue, missionSlot + 3, 0);
    }
  }
  // Redraws even when nothing was claimed; after a successful claim the slot moves to its waiting
  // state.
  Populate(mission);
}

}  // namespace game
