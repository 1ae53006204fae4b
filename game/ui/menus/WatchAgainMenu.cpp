/*
 * Keeps count of finished rewarded videos and of the gems owed for them until the player accepts.
 * FinishedRewardedVideo raises both counters, price being the debt and adNum choosing the frame
 * that ShowFrame displays. AcceptRewardedGems pays the debt, clears both counters and closes the
 * menu. Dismiss on its own leaves the counters alone, so an unpaid debt stays for a later accept.
 */
#include "game/ui/menus/WatchAgainMenu.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/core/profile/GameController.h"
#include "game/core/sound/QorTimer.h"
#include "game/core/sound/SoundManager.h"
#include "game/ui/menus/CurrencyUI.h"

namespace game {

using namespace engine;

MF_COMPONENT(WatchAgainMenu);

void WatchAgainMenu::Describe(TypeBuilder& t) {
  t.Field("watchAgainBG", &WatchAgainMenu::watchAgainBG)
      .Field("frames", &WatchAgainMenu::frames)
      .Field("frameEarned", &WatchAgainMenu::frameEarned)
      .Field("closeButton", &WatchAgainMenu::closeButton)
      .Field("priceText", &WatchAgainMenu::priceText)
      .Field("freeGemsButtons", &WatchAgainMenu::freeGemsButtons)
      .Method("Toggle", &WatchAgainMenu::Toggle)
      .Method("ShowFrame", &WatchAgainMenu::ShowFrame)
      .Method("PressedWatchAd", &WatchAgainMenu::PressedWatchAd)
      .Method("FinishedRewardedVideo", &WatchAgainMenu::FinishedRewardedVideo)
      .Method("AcceptRewardedGems", &WatchAgainMenu::AcceptRewardedGems)
      .Method("Dismiss", &WatchAgainMenu::Dismiss);
}

void WatchAgainMenu::Start() {
  adNum = 0;
  price = 0;
}

void WatchAgainMenu::Toggle() {
  if (watchAgainBG) watchAgainBG->SetActive(true);
  SoundManager::PlaySound2D(GameSound::Menu_Forward, 1);
}

// Exactly the frame whose index equals adNum is switched on: after two unpaid videos that is
// frames[2]. Once adNum passes the end of the list, all frames are off.
void WatchAgainMenu::ShowFrame() {
  for (std::size_t i = 0; i < frames.size(); ++i)
    if (frames[i]) frames[i]->SetActive(static_cast<std::int32_t>(i) == adNum);
}

void WatchAgainMenu::PressedWatchAd() { SoundManager::PlaySound2D(GameSound::Menu_Forward, 1); }

void WatchAgainMenu::FinishedRewardedVideo() {
  if (watchAgainBG) watchAgainBG->SetActive(true);
  // The debt grows by one per video instead of being set, so two videos before an accept show and
  // pay 2.
  ++price;
  ++adNum;
  if (closeButton) closeButton->SetActive(false);
  if (priceText) priceText->text = std::to_string(price);
  if (frameEarned) frameEarned->SetActive(true);
  if (QorTimer* timer = QorTimer::Instance()) timer->SetNewRewardedAdsTime(180);
  for (const Ref<GameObject>& b : freeGemsButtons)
    if (b) b->SetActive(false);
}

void WatchAgainMenu::AcceptRewardedGems() {
  // Without the bar the gems are paid straight away, so that the debt is never dropped.
  if (CurrencyUI* bar = CurrencyUI::Instance()) bar->GiveRewardedGems(price, 0, 0);
  else if (price > 0) GameController::GetGems(price);
  // Cleared only after the payment above has read price; doing it earlier would pay 0.
  if (price > 0) {
    adNum = 0;
    price = 0;
  }
  Dismiss();
}

void WatchAgainMenu::Dismiss() {
  if (watchAgainBG) watchAgainBG->SetActive(false);
  SoundManager::PlaySound2D(GameSound::Menu_Back, 1);
}

}  // namespace game
