/*
 * Turns coin and gem rewards into balances, partly by flying icons and partly in a lump. A reward
 * becomes a shared FlyIn record in pending_; RunFlyIn hands units to icons and counts them in
 * launched, and Settle pays amount minus launched. Icons pay their own unit on landing, so the two
 * do not pay the same unit. OnDisable settles the records still pending, which is why a record has
 * to be in pending_ before its routine starts.
 */
#include "game/ui/menus/CurrencyUI.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Quaternion.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/core/profile/GameController.h"
#include "game/ui/menus/CoinDinger.h"

namespace game {

using namespace engine;

Ref<CurrencyUI> CurrencyUI::instance_;

MF_COMPONENT(CurrencyUI);

void CurrencyUI::Describe(TypeBuilder& t) {
  t.Field("coinsText", &CurrencyUI::coinsText)
      .Field("gemsText", &CurrencyUI::gemsText)
      .Field("canvas", &CurrencyUI::canvas)
      .Field("coinDingerObj", &CurrencyUI::coinDingerObj)
      .Field("gemDingerObj", &CurrencyUI::gemDingerObj)
      .Field("coinDingerTarget", &CurrencyUI::coinDingerTarget)
      .Field("gemDingerTarget", &CurrencyUI::gemDingerTarget)
      .Field("dingerOrigin", &CurrencyUI::dingerOrigin)
      .Field("lootPanelButton", &CurrencyUI::lootPanelButton)
      .Field("anim", &CurrencyUI::anim)
      .Method("UpdateUI", &CurrencyUI::UpdateUI)
      .Method("Show", &CurrencyUI::Show);
}

void CurrencyUI::Awake() {
  instance_ = this;
  Object::DontDestroyOnLoad(&gameObject());
}

void CurrencyUI::Update() {
  // Reads PlayerPrefs, while UpdateUI shows GameController's counters at once; a missing key shows
  // 0.
  if (coinsText) coinsText->text = std::to_string(PlayerPrefs::GetInt("numCoins", 0));
  if (gemsText) gemsText->text = std::to_string(PlayerPrefs::GetInt("numGems", 0));
}

void CurrencyUI::UpdateUI() {
  if (canvas) canvas->SetActive(true);
  if (coinsText) coinsText->text = std::to_string(GameController::numCoins);
  if (gemsText) gemsText->text = std::to_string(GameController::numGems);
  if (lootPanelButton && GameController::numCoins >= 100) lootPanelButton->SetActive(false);
}

void CurrencyUI::Show(bool showing) {
  if (!showing) {
    if (canvas) canvas->SetActive(false);
    return;
  }
  if (anim) anim->Play();
  UpdateUI();
}

void CurrencyUI::GiveRewardedCoins(int amount, int originIndx, float delay) {
  StartFlyIn(amount, false, originIndx, delay);
}

void CurrencyUI::GiveRewardedGems(int amount, int originIndx, float delay) {
  StartFlyIn(amount, true, originIndx, delay);
}

void CurrencyUI::StartFlyIn(int amount, bool premium, int originIndx, float delay) {
  auto flyIn = std::make_shared<FlyIn>();
  flyIn->amount = amount;
  flyIn->premium = premium;
  pending_.push_back(flyIn);
  // With this component off no routine is started; launched is still 0, so Settle pays the full
  // amount at once.
  if (!isActiveAndEnabled()) {
    Settle(flyIn);
    return;
  }
  StartCoroutine(RunFlyIn(flyIn, originIndx, delay));
}

void CurrencyUI::Pay(bool premium, int units) {
  // Settle arrives here with 0 when icons took the whole reward, as for 12 coins.
  if (units <= 0) return;
  if (premium) GameController::GetGems(units);
  else GameController::GetCoins(units);
}

Routine CurrencyUI::RunFlyIn(std::shared_ptr<FlyIn> flyIn, int originIndx, float delay) {
  if (delay > 0) co_await Seconds{delay};
  // A reward of 60 launches 40 icons, 0.05 seconds apart, and leaves 20 for Settle; zero or less
  // skips the loop.
  const int shown = std::min(flyIn->amount, kMaxIcons);
  const TemplateRef& icon = flyIn->premium ? gemDingerObj : coinDingerObj;
  Transform* target = (flyIn->premium ? gemDingerTarget : coinDingerTarget).get();
  for (int i = 0; i < shown; ++i) {
    // An origin index outside the authored list starts from the first origin.
    Transform* origin = nullptr;
    if (originIndx >= 0 && originIndx < static_cast<int>(dingerOrigin.size()))
      origin = dingerOrigin[static_cast<std::size_t>(originIndx)].get();
    if (!origin && !dingerOrigin.empty()) origin = dingerOrigin.front().get();
    const Vector3 from = origin ? origin->position() : transform().position();
    const Vector3 to = target ? target->position() : from;
    GameObject* obj = icon ? ObjectPoolManager::CreatePooled(icon, from, Quaternion::identity) : nullptr;
    CoinDinger* dinger = obj ? obj->GetComponent<CoinDinger>() : nullptr;
    const bool premium = flyIn->premium;
    // Counted before the unit is paid: from here the icon or the fallback below owes it, and an
    // interruption must not let Settle pay it too.
    ++flyIn->launched;
    if (dinger) {
      if (target && target->parent()) obj->transform().SetParent(target->parent(), true);
      obj->transform().SetPosition(from);
      obj->SetActive(true);
      // Holds only the currency kind and looks the bar up on landing, so the payment does not
      // depend on this object.
      dinger->Go(from, to, [premium] {
        Pay(premium, 1);
        if (CurrencyUI* bar = Instance()) bar->UpdateUI();
      });
    } else {
      if (obj) ObjectPoolManager::DestroyPooled(obj);
      Pay(premium, 1);
      UpdateUI();
    }
    co_await Seconds{kLaunchInterval};
  }
  Settle(flyIn);
}

void CurrencyUI::Settle(const std::shared_ptr<FlyIn>& flyIn, bool refresh) {
  if (flyIn->settled) return;
  flyIn->settled = true;
  // Stopped after 12 of 60, this pays 48; the 12 stay with their icons.
  Pay(flyIn->premium, flyIn->amount - flyIn->launched);
  flyIn->launched = std::max(flyIn->launched, flyIn->amount);
  std::erase(pending_, flyIn);
  if (refresh) UpdateUI();
  GameController::Save();
}

void CurrencyUI::OnDisable() {
  // The routines stop with this object; what they had not launched is paid now.
  const auto pending = pending_;
  // Walks a copy because Settle erases from pending_. No refresh here, since UpdateUI would switch
  // the canvas back on.
  for (const auto& flyIn : pending) Settle(flyIn, false);
}

}  // namespace game
