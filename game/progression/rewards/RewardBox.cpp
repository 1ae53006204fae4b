/*
 * Runs the coin box from Update, which turns the timer's state, the tutorial status and the
 * opening flag into animations and buttons each frame. OpenBox draws the prize and starts the
 * PayOut routine, which credits the coins, stores the raised box count and then asks the timer for
 * the next wait. The count is read from the preferences in Awake, so the waits carry on from where
 * the last session left them.
 */
#include "game/progression/rewards/RewardBox.h"

#include <limits>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/jobs/Job.h"
#include "game/core/profile/GameController.h"
#include "game/core/sound/QorTimer.h"
#include "game/core/sound/SoundManager.h"
#include "game/ui/menus/CurrencyUI.h"
#include "game/ui/menus/MenuStart.h"

namespace game {

using namespace engine;

MF_COMPONENT(RewardBox);

namespace {

void Show(const Ref<GameObject>& g, bool shown) {
  if (g) g->SetActive(shown);
}

}  // namespace

void RewardBox::Describe(TypeBuilder& t) {
  t.Field("anim", &RewardBox::anim)
      .Field("timeAnim", &RewardBox::timeAnim)
      .Field("availableAnim", &RewardBox::availableAnim)
      .Field("coinAmount", &RewardBox::coinAmount)
      .Field("availableText", &RewardBox::availableText)
      .Field("timeButton", &RewardBox::timeButton)
      .Field("prizeButton", &RewardBox::prizeButton)
      .Field("timerText", &RewardBox::timerText)
      .Field("fillTimer", &RewardBox::fillTimer)
      .Field("coinPrizeText", &RewardBox::coinPrizeText)
      .Field("startMenuUI", &RewardBox::startMenuUI)
      .Method("Activate", &RewardBox::Activate)
      .Method("Deactivate", &RewardBox::Deactivate)
      .Method("OpenBox", &RewardBox::OpenBox)
      .Method("CheckTime", &RewardBox::CheckTime);
}

void RewardBox::Awake() { prizeNum = PlayerPrefs::GetInt(kStoredKey, 0); }

float RewardBox::PeriodSeconds(int boxesOpened) {
  // Zero also covers a negative stored count. After the second box the count is 2, so the wait is
  // 1200 s and NextBoxMinutes gives 20.
  if (boxesOpened <= 0) return 0;
  if (boxesOpened == 1) return 420;
  if (boxesOpened == 2) return 1200;
  if (boxesOpened == 3) return 3600;
  return 7200;
}

float RewardBox::NextBoxMinutes(int boxesOpened) { return PeriodSeconds(boxesOpened) / 60.0f; }

void RewardBox::SetReady(const Ref<Animator>& a, bool ready) {
  if (a) a->SetBool("Ready", ready);
}

void RewardBox::Update() {
  QorTimer* timer = QorTimer::Instance();
  if (fillTimer) {
    const float period = PeriodSeconds(prizeNum);
    // Before the first box there is no period to divide by, so the image is simply full. Later the
    // fill is the elapsed share: with 300 s left of 1200 it is 1 - 0.25 = 0.75.
    if (period <= 0) fillTimer->SetFillAmount(1);
    else if (timer) fillTimer->SetFillAmount(Mathf::Clamp01(1 - timer->GetTimeLeft() / period));
  }
  if (!startMenu) {
    SetReady(anim, false);
    Show(availableText, false);
    return;
  }
  Show(availableText, true);
  if (GameController::matchesRun > 0 && GameController::menuTutorialStatus > 1) {
    const bool available = timer && timer->PrizeAvailable();
    SetReady(anim, available);
    SetReady(availableAnim, available);
    // PayOut sets the next prize time only near its end, so the opening flag is what hides the
    // button until then.
    Show(prizeButton, available && !opening);
    Show(timeButton, !available);
  } else {
    SetReady(anim, false);
    SetReady(availableAnim, false);
    Show(prizeButton, false);
    Show(timeButton, false);
  }
}

void RewardBox::OpenBox() {
  // One payment per box: a second tap while it opens, or a tap before it is due, is ignored.
  QorTimer* timer = QorTimer::Instance();
  if (opening || !timer || !timer->PrizeAvailable()) return;
  for (const Ref<Animator>& a : {anim, availableAnim, coinAmount})
    if (a) a->SetTrigger("Open");
  SoundManager::PlaySound2D(GameSound::Menu_DailyPrize, 1);
  // The integer range excludes its upper bound, so the + 1 lets kMaxCoins itself be drawn.
  num = Random::Range(kMinCoins, kMaxCoins + 1);
  if (coinPrizeText) coinPrizeText->text = "+" + std::to_string(num);
  opening = true;
  Job::Make(PayOut(this));
}

// The coins are credited and saved 1.75 s after the tap, the timer and buttons follow a second
// later. The self reference is tested after each wait because the box may be destroyed meanwhile.
Routine RewardBox::PayOut(Ref<RewardBox> self) {
  co_await Seconds{1.75};
  if (!self) co_return;
  GameController::GetCoins(num);
  // Stops at the largest value, since signed overflow is undefined; from four boxes on the period
  // no longer changes anyway.
  if (prizeNum < std::numeric_limits<std::int32_t>::max()) ++prizeNum;
  PlayerPrefs::SetInt(kStoredKey, prizeNum);
  GameController::Save();
  co_await Seconds{1};
  if (!self) co_return;
  // Reads the count already raised above: after the first box it is 1, which gives 420 / 60 = 7
  // minutes.
  if (QorTimer* timer = QorTimer::Instance()) timer->SetNewPrizeTime(NextBoxMinutes(prizeNum));
  if (CurrencyUI* bar = CurrencyUI::Instance()) bar->UpdateUI();
  if (startMenuUI) startMenuUI->CheckSpendNotification();
  if (timeAnim) timeAnim->SetTrigger("Check");
  Job::Make(ShowTime(false));
  Show(prizeButton, false);
  Show(timeButton, true);
  SetReady(anim, false);
  SetReady(availableAnim, false);
  opening = false;
}

void RewardBox::CheckTime() {
  Show(timeButton, false);
  Job::Make(ShowTime(true));
}

// Writes the text at once and again after one and two seconds, so that it follows the countdown
// for a moment.
Routine RewardBox::ShowTime(bool buttonAfter) {
  Ref<RewardBox> self = this;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) co_await Seconds{1};
    if (!self) co_return;
    if (QorTimer* timer = QorTimer::Instance(); timer && timerText) timerText->text = timer->GetTimerString();
  }
  if (!buttonAfter) co_return;
  co_await Seconds{0.75};
  if (self) Show(timeButton, true);
}

}  // namespace game
