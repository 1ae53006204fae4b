/*
 * Sells a crate for coins and spins a wheel whose result is fixed before it turns. OpenPrizeCrate
 * takes and saves the price, draws and corrects the rarity, keeps it in prizeType and starts the
 * matching animation. DoPrizeCrate later hands that number to the crate opener. doingSpin marks a
 * paid crate that is still owed: it blocks a second purchase and lets OnDisable deliver early.
 */
#include "game/progression/rewards/PrizePanel.h"

#include <vector>

#include "engine/anim/Animation.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/net/JoinGamePromptController.h"
#include "game/core/profile/GameController.h"
#include "game/core/sound/SoundManager.h"
#include "game/core/util/AndroidTool.h"
#include "game/core/util/Util.h"
#include "game/progression/rewards/LootBox.h"
#include "game/progression/rewards/LootBoxMenuController.h"
#include "game/ui/menus/CurrencyUI.h"
#include "game/ui/menus/MenuCharacter.h"

namespace game {

using namespace engine;

MF_COMPONENT(PrizePanel);

void PrizePanel::Describe(TypeBuilder& t) {
  t.Field("lootBox", &PrizePanel::lootBox)
      .Field("anim", &PrizePanel::anim)
      .Field("rayBlockers", &PrizePanel::rayBlockers)
      .Method("OpenPrizeCrate", &PrizePanel::OpenPrizeCrate)
      .Method("SpinStop", &PrizePanel::SpinStop)
      .Method("DoPrizeCrate", &PrizePanel::DoPrizeCrate);
}

LootBoxMenuController* PrizePanel::Opener() {
  // The found opener is kept in lootBox, so the search runs again only while none is known.
  if (!lootBox) lootBox = FindObjectOfType<LootBoxMenuController>(true);
  return lootBox.get();
}

Rarity PrizePanel::DrawRarity(int lootOpened) {
  const Rarity drawn = Util::WeightedChoice(std::vector<float>{0.05f, 0.3f, 0.6f},
                                            std::vector<Rarity>{Rarity::RARE, Rarity::UNCOMMON, Rarity::COMMON});
  // The count is of crates already closed, so 4 means the fifth crate and 7 the eighth. The fixed
  // result replaces the weighted draw.
  if (lootOpened == 4) return Rarity::UNCOMMON;
  if (lootOpened == 7) return Rarity::RARE;
  return drawn;
}

void PrizePanel::OpenPrizeCrate() {
  AndroidTool::single()->Ad2Func();
  // A spin under way, or a crate still on show, would take the coins for a second crate that
  // could never open.
  LootBoxMenuController* opener = Opener();
  if (doingSpin || (opener && opener->Busy())) return;
  // Exactly 100 coins are enough; 99 give the error sound and change nothing.
  if (GameController::numCoins < kPrice) {
    SoundManager::PlaySound2D(GameSound::Menu_Error, 1);
    return;
  }
  for (const Ref<GameObject>& blocker : rayBlockers)
    if (blocker) blocker->SetActive(true);
  doingSpin = true;
  if (JoinGamePromptController* prompts = JoinGamePromptController::Instance())
    prompts->SwitchDisplayMode(JoinGamePromptController::DisplayMode::OFF);
  SoundManager::PlaySound2D(GameSound::Menu_Coin_ChaChing, 1);
  GameController::GetCoins(-kPrice);
  // Payment is saved before the wheel turns, so the price stays paid if the app ends mid-spin.
  GameController::Save();
  if (CurrencyUI* bar = CurrencyUI::Instance()) bar->UpdateUI();

  Rarity rarity = DrawRarity(PlayerPrefs::GetInt(LootBox::kOpenedKey, 0));
  // Corrected before the animation is chosen, so that the wheel stops on the rarity the crate will
  // have.
  if (PrefabFactory* factory = PrefabFactory::Instance()) rarity = factory->CorrectedRarity(rarity);
  if (anim) {
    // The clip names run one step above the enum: UNCOMMON plays spinRare and RARE plays spinEpic.
    switch (rarity) {
      case Rarity::UNCOMMON: anim->Play("spinRare"); break;
      case Rarity::RARE: anim->Play("spinEpic"); break;
      default: anim->Play("spinCommon"); break;
    }
  }
  SoundManager::PlayLoop2D(GameSound::PerkSelect_Ratchet, 1);
  prizeType = static_cast<std::int32_t>(rarity);
  if (MenuCharacter* locker = MenuCharacter::Instance()) locker->CheckCoins();
}

void PrizePanel::SpinStop() { SoundManager::PlaySound2D(GameSound::PerkSelect_Other, 1); }

void PrizePanel::DoPrizeCrate() {
  // Lets one paid spin open one crate, even if the event comes again after OnDisable has already
  // delivered it.
  if (!doingSpin) return;
  // The ratchet loop stops before the crate opens; stopping it later could cut off the crate's own
  // opening sound.
  SoundManager::StopSound2D();
  if (LootBoxMenuController* opener = Opener()) {
    opener->gameObject().SetActive(true);
    opener->Open(prizeType, false);
  }
  doingSpin = false;
  for (const Ref<GameObject>& blocker : rayBlockers)
    if (blocker) blocker->SetActive(false);
}

// A panel hidden mid-spin has been paid for: the crate still opens.
void PrizePanel::OnDisable() {
  if (doingSpin) DoPrizeCrate();
}

}  // namespace game
