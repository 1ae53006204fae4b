/*
 * Offers a randomly generated bonus gun before a match and then starts that match. TryShowPerk is
 * the entry: it remembers whether the death menu asked, and goes straight to StartGame when
 * PresentStartBonusPrompt finds a gun already stored. Otherwise the prompt stays open with a model
 * of the gun until PressedGems takes one gem, RewardWithBonusGun stores the descriptor and
 * StartGame runs. bonusGunDescriptor links these steps, so the record that is written is the one
 * the model was built from. The currency bar is hidden while the prompt shows and comes back in
 * StartGame or when PressedGems finds no gems.
 */
#include "game/ui/menus/PerkPrompt.h"

#include <vector>

#include "engine/json/Json.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/weapons/LaserPointer.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/core/profile/GameController.h"
#include "game/core/sound/SoundManager.h"
#include "game/core/util/AndroidTool.h"
#include "game/core/util/Util.h"
#include "game/ui/menus/CurrencyUI.h"
#include "game/bots/DifficultySelect.h"
#include "game/ui/menus/MenuSwitchButton.h"

namespace game {

using namespace engine;

MF_COMPONENT(PerkPrompt);

void PerkPrompt::Describe(TypeBuilder& t) {
  t.Field("bonusPrompt", &PerkPrompt::bonusPrompt)
      .Field("bonusPrompt_centerTransform", &PerkPrompt::bonusPrompt_centerTransform)
      .Field("bonusPrompt_weaponParentTransform", &PerkPrompt::bonusPrompt_weaponParentTransform)
      .Field("bonusPrompt_scalerTransform", &PerkPrompt::bonusPrompt_scalerTransform)
      .Field("bonusPrompt_leftLimit", &PerkPrompt::bonusPrompt_leftLimit)
      .Field("bonusPrompt_rightLimit", &PerkPrompt::bonusPrompt_rightLimit)
      .Field("bonusPrompt_bottomLimit", &PerkPrompt::bonusPrompt_bottomLimit)
      .Field("bonusPrompt_topLimit", &PerkPrompt::bonusPrompt_topLimit)
      .Field("deathMenu", &PerkPrompt::deathMenu)
      .Field("menuSwitchButton", &PerkPrompt::menuSwitchButton)
      .Field("currencyCanvas", &PerkPrompt::currencyCanvas)
      .Field("inDM", &PerkPrompt::inDM)
      .Method("TryShowPerk", &PerkPrompt::TryShowPerk)
      .Method("PressedGems", &PerkPrompt::PressedGems)
      .Method("StartGame", &PerkPrompt::StartGame)
      .Method("RewardWithBonusGun", &PerkPrompt::RewardWithBonusGun);
}

// Play is pressed again from the menus after a match, so the prompt outlives the scene loads.
void PerkPrompt::Awake() {
  instance = this;
  Object::DontDestroyOnLoad(&gameObject());
}

// inDM has to be set first, because StartGame reads it to choose what opens next, possibly much
// later when a button on the prompt is pressed.
void PerkPrompt::TryShowPerk(bool inDeathMenu) {
  inDM = inDeathMenu;
  if (!PresentStartBonusPrompt()) StartGame();
}

// Returns false when no prompt was opened, which tells TryShowPerk to start the match itself; on
// true the prompt's buttons carry on from here.
bool PerkPrompt::PresentStartBonusPrompt() {
  AndroidTool::single()->Ad2Func();
  // A stored gun blocks a second offer, so a new purchase cannot overwrite it while the key
  // exists.
  if (PlayerPrefs::HasKey(kStoredKey)) return false;
  if (bonusPrompt) bonusPrompt->SetActive(true);
  if (currencyCanvas) currencyCanvas->SetActive(false);
  bonusGunDescriptor = std::make_shared<Gun::GunDescriptor>(Gun::GenerateBonusDescriptor());
  BuildModel();
  return true;
}

// Builds the model of the offered gun under the weapon anchor and replaces the one from an earlier
// offer. The anchor is nested in the scaler at the end, so a second run first has to take both
// apart again.
void PerkPrompt::BuildModel() {
  Gun* model = Gun::CreateFromDescriptor(bonusGunDescriptor);
  if (model) model->gameObject().SetActive(false);
  if (Transform* anchor = bonusPrompt_weaponParentTransform.get()) {
    // The old guns are gathered before the first Recycle call, so the child list is not being
    // walked while guns are taken away.
    std::vector<Gun*> old;
    for (Transform* child : anchor->children())
      if (Gun* g = child->gameObject().GetComponent<Gun>(); g && g != model) old.push_back(g);
    for (Gun* g : old) g->Recycle();
  }
  if (model)
    for (LaserPointer* laser : model->gameObject().GetComponentsInChildren<LaserPointer>(true)) laser->Hide();
  if (bonusPrompt_scalerTransform && bonusPrompt_centerTransform) {
    // Scaler and weapon anchor both become siblings of the centre transform at the local origin of
    // its parent, which clears whatever placement the last offer left.
    bonusPrompt_scalerTransform->SetParent(bonusPrompt_centerTransform->parent(), false);
    bonusPrompt_scalerTransform->SetLocalScale(Vector3::one);
    bonusPrompt_scalerTransform->SetLocalPosition(Vector3());
    bonusPrompt_scalerTransform->SetLocalRotation(Quaternion::identity);
  }
  if (bonusPrompt_weaponParentTransform && bonusPrompt_centerTransform) {
    bonusPrompt_weaponParentTransform->SetParent(bonusPrompt_centerTransform->parent(), false);
    bonusPrompt_weaponParentTransform->SetLocalPosition(Vector3());
  }
  if (!model) return;
  if (bonusPrompt_weaponParentTransform) {
    Transform& t = model->transform();
    t.SetParent(bonusPrompt_weaponParentTransform.get(), false);
    t.SetLocalScale(Vector3::one);
    t.SetLocalRotation(Quaternion::identity);
    t.SetLocalPosition(Vector3());
    // Keeping the world placement here means that hanging the anchor under the scaler does not
    // shift the gun just placed.
    if (bonusPrompt_scalerTransform)
      bonusPrompt_weaponParentTransform->SetParent(bonusPrompt_scalerTransform.get(), true);
  }
  const int ui = LayerMask::NameToLayer("UI");
  if (ui >= 0) Util::SetLayerRecursively(&model->gameObject(), ui);
}

void PerkPrompt::PressedGems() {
  // Without a gem the prompt only closes: nothing is stored and StartGame is not called.
  if (GameController::numGems <= 0) {
    if (bonusPrompt) bonusPrompt->SetActive(false);
    // The prompt closes without a purchase; the bar comes back instead of staying hidden.
    if (currencyCanvas) currencyCanvas->SetActive(true);
    return;
  }
  GameController::GetGems(-1);
  SoundManager::PlaySound2D(GameSound::Menu_GemCollect, 1);
  if (CurrencyUI* bar = CurrencyUI::Instance()) bar->UpdateUI();
  RewardWithBonusGun();
}

void PerkPrompt::RewardWithBonusGun() {
  // A record without a base gun names nothing the avatar could be given.
  if (bonusGunDescriptor && !bonusGunDescriptor->baseId.empty())
    PlayerPrefs::SetString(kStoredKey, json::Write(*bonusGunDescriptor));
  // The match starts even when no usable descriptor was there to store.
  StartGame();
}

void PerkPrompt::StartGame() {
  AndroidTool::single()->Ad2Func();
  if (currencyCanvas) currencyCanvas->SetActive(true);
  if (bonusPrompt) bonusPrompt->SetActive(false);
  // The mode is requested before it is tested below; with no network manager the test sees the
  // mode as it already was.
  if (NetworkManagerQor* net = NetworkManagerQor::Instance()) net->EnterOfflineMode(false);
  if (NetworkManagerQor::IsInOfflineMode()) {
    if (DifficultySelect* panel = DifficultySelect::Instance()) panel->Show(inDM);
    return;
  }
  // Reached when offline mode is not on; the menu switch is pressed only for a start that did not
  // come from the death menu.
  if (!inDM && menuSwitchButton) menuSwitchButton->OnClick();
}

}  // namespace game
