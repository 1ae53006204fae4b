/*
 * Runs the start screen: opening it restores the stored sound choice and redraws the badge, trophy
 * icons and rank line from shared player state, while its toggles and outfit panel write changes
 * straight back. An opening has two steps. OpenMenu triggers the title and hides the currency bar,
 * unless the player comes from the character menu, and DoStartStuff later shows the bar and any
 * tutorial button. doTutorial carries the tutorial request between the two, and soundOn carries
 * the sound state from OpenMenu to ToggleSound.
 */
#include "game/ui/menus/MenuStart.h"

#include <algorithm>
#include <array>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/core/net/JoinGamePromptController.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/core/profile/GameController.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/core/sound/SoundManager.h"
#include "game/core/util/AndroidTool.h"
#include "game/progression/rewards/RewardBox.h"
#include "game/progression/rewards/TrophiesManager.h"
#include "game/progression/wardrobe/ClothingScr.h"
#include "game/ui/menus/CurrencyUI.h"
#include "game/ui/menus/MenusManager.h"
#include "game/ui/menus/UpgradeBar.h"
#include "game/ui/text/Localizer.h"

namespace game {

using namespace engine;

MF_COMPONENT(MenuStart);

void MenuStart::Describe(TypeBuilder& t) {
  // Menu registers its own part first, so the panel keeps what the base class describes beside the
  // entries added here.
  Menu::Describe(t);
  t.Field("renwu", &MenuStart::renwu)
      .Field("clothPanel", &MenuStart::clothPanel)
      .Field("onlineToggleAnim", &MenuStart::onlineToggleAnim)
      .Field("soundToggleAnim", &MenuStart::soundToggleAnim)
      .Field("aimAssistToggleAnim", &MenuStart::aimAssistToggleAnim)
      .Field("inviteToggleAnim", &MenuStart::inviteToggleAnim)
      .Field("titleAnim", &MenuStart::titleAnim)
      .Field("menuAnim", &MenuStart::menuAnim)
      .Field("crossPromoAnim", &MenuStart::crossPromoAnim)
      .Field("freeGemsButton", &MenuStart::freeGemsButton)
      .Field("highestRankText", &MenuStart::highestRankText)
      .Field("tutorialCharButton", &MenuStart::tutorialCharButton)
      .Field("spendNotification", &MenuStart::spendNotification)
      .Field("notificationCount", &MenuStart::notificationCount)
      .Field("upgrader", &MenuStart::upgrader)
      .Field("rank", &MenuStart::rank)
      .Field("trophyIcons", &MenuStart::trophyIcons)
      .Field("rewardBox", &MenuStart::rewardBox)
      .Method("DoStartStuff", &MenuStart::DoStartStuff)
      .Method("CheckSpendNotification", &MenuStart::CheckSpendNotification)
      .Method("ToggleSound", &MenuStart::ToggleSound)
      .Method("ToggleInvites", &MenuStart::ToggleInvites)
      .Method("ToggleAimAssist", &MenuStart::ToggleAimAssist)
      .Method("ToggleOnline", &MenuStart::ToggleOnline)
      .Method("OpenCloth", &MenuStart::OpenCloth)
      .Method("Affirm", &MenuStart::Affirm)
      .Method("Back", &MenuStart::Back)
      .Method("SelectCloth", &MenuStart::SelectCloth)
      .Method("PlayWhoosh", &MenuStart::PlayWhoosh)
      .Method("PlayMusic", &MenuStart::PlayMusic)
      .Method("PlayChing", &MenuStart::PlayChing)
      .Method("ShowStartCharacter", &MenuStart::ShowStartCharacter)
      .Method("UpdateGlobalRankText", &MenuStart::UpdateGlobalRankText);
}

std::string MenuStart::RankLine(int tier) {
  static constexpr std::array<const char*, 8> titles = {"mf_57", "mf_58", "mf_59", "mf_60",
                                                        "mf_61", "mf_62", "mf_63", "mf_64"};
  // Tier 0 gives mf_57 and tier 7 gives mf_64. The range is tested on the signed value before the
  // cast, because -1 turned into size_t would index far past the array.
  const std::string title = tier >= 0 && tier < static_cast<int>(titles.size())
                                ? Localizer::String(titles[static_cast<std::size_t>(tier)])
                                : std::string("--");
  return Localizer::String("mf_56", true) + ": " + title;
}

void MenuStart::Start() {
  if (highestRankText) highestRankText->text = "GLOBAL RANK: --";
}

void MenuStart::OpenMenu() {
  if (ServerSideSettings* settings = ServerSideSettings::Instance()) settings->FetchSettings(false);
  Menu::OpenMenu();
  if (rewardBox) rewardBox->Activate();
  // MenusManager sets lastMenu before it opens a panel, so this is the menu just left. Coming back
  // from the character menu skips the title and leaves the currency bar as it is.
  if (MenusManager::lastMenu != MenuType::CHARACTER) {
    if (menuAnim) menuAnim->SetTrigger("Reset");
    if (titleAnim) titleAnim->SetTrigger("TitleLoad");
    if (CurrencyUI* bar = CurrencyUI::Instance()) bar->Show(false);
    // The button waits for DoStartStuff here. The branch below triggers no title, so it shows the
    // button at once.
    if (GameController::menuTutorialStatus == 1) doTutorial = true;
  } else if (GameController::menuTutorialStatus == 1 && tutorialCharButton) {
    tutorialCharButton->SetActive(true);
  }
  // A missing key counts as sound on, so a first run is audible; a stored 0 mutes and any other
  // value plays at full volume. soundOn has to match, since ToggleSound decides its direction from
  // it alone.
  const bool stored = !PlayerPrefs::HasKey("sound") || PlayerPrefs::GetInt("sound") != 0;
  soundOn = stored;
  AudioListener::volume = stored ? 1.0f : 0.0f;
  if (freeGemsButton) freeGemsButton->SetActive(false);
  CheckSpendNotification();
  // Icons up to and including the unlocked tier are lit: a value of 2 shows icons 0, 1 and 2, and
  // -1 shows none. The index is cast to int because an unsigned comparison would turn -1 into a
  // huge number and light them all.
  for (std::size_t i = 0; i < trophyIcons.size(); ++i)
    if (trophyIcons[i]) trophyIcons[i]->SetActive(static_cast<int>(i) <= TrophiesManager::trophyUnlocked);
  if (rank) rank->text = RankLine(TrophiesManager::trophyUnlocked);
  if (JoinGamePromptController* prompts = JoinGamePromptController::Instance())
    prompts->SwitchDisplayMode(JoinGamePromptController::DisplayMode::START);
  if (ServerSideSettings* settings = ServerSideSettings::Instance()) {
    settings->UpdateNews();
    // Alerts are skipped when DoUpdatePrompts returns true, so one opening does not start both.
    if (!settings->DoUpdatePrompts()) settings->DoAlerts();
  }
}

// MenusManager closes every listed panel that is not the requested one, open or not, so this also
// runs on switches between two other menus and hides the bar each time.
void MenuStart::CloseMenu() {
  Menu::CloseMenu();
  if (CurrencyUI* bar = CurrencyUI::Instance()) bar->Show(false);
}

void MenuStart::DoStartStuff() {
  if (doTutorial) {
    if (tutorialCharButton) tutorialCharButton->SetActive(true);
    // Cleared once used, so a later run shows the button only if OpenMenu has asked for it again.
    doTutorial = false;
  }
  if (crossPromoAnim) Object::Destroy(&crossPromoAnim->gameObject());
  if (CurrencyUI* bar = CurrencyUI::Instance()) bar->Show(true);
}

// Counts up to two reasons to spend: at least 100 coins, and enough gems for the upgrade price at
// the lowest of the four levels. That level is capped at 4: levels 3, 5, 2 and 6 look up the price
// at 2, while four levels of 6 look it up at 4.
void MenuStart::CheckSpendNotification() {
  const int level = std::min({GameController::speedLevel, GameController::ammoLevel, GameController::armorLevel,
                              GameController::coinMultLevel, 4});
  const bool a = GameController::numCoins >= 100;
  // Without a price for that level nothing counts as affordable.
  const int price = upgrader ? upgrader->PriceAt(level) : -1;
  // The test for a negative price is needed because 0 gems would otherwise satisfy a price of -1
  // and light the badge.
  const bool b = price >= 0 && GameController::numGems >= price;
  if (!spendNotification) return;
  spendNotification->SetActive(a || b);
  // The number is rewritten only while the badge shows: "2" when both reasons hold, "1" for either
  // alone.
  if (notificationCount && (a || b)) notificationCount->text = a && b ? "2" : "1";
}

void MenuStart::PlayClip(const Ref<Animation>& anim, bool on) {
  if (anim) anim->Play(on ? "toggleSlideOn" : "toggleSlideOff");
}

// Each branch changes the volume, the stored option, the slide and soundOn together. The stored 0
// or 1 is what OpenMenu reads the next time the screen opens.
void MenuStart::ToggleSound() {
  if (soundOn) {
    AudioListener::volume = 0;
    PlayerPrefs::SetInt("sound", 0);
    PlayClip(soundToggleAnim, false);
    soundOn = false;
  } else {
    AudioListener::volume = 1;
    PlayerPrefs::SetInt("sound", 1);
    PlayClip(soundToggleAnim, true);
    soundOn = true;
  }
}

void MenuStart::ToggleInvites() {
  // The flag is read before the call that toggles it, and the slide goes to the opposite side:
  // invites that were on play "toggleSlideOff". ToggleAimAssist works the same way.
  const bool was = GameController::gameInvites;
  GameController::ToggleInvites();
  PlayClip(inviteToggleAnim, !was);
}

void MenuStart::ToggleAimAssist() {
  const bool was = GameController::aimAssist;
  GameController::ToggleAimAssist();
  PlayClip(aimAssistToggleAnim, !was);
}

void MenuStart::ToggleOnline() {
  // The mode is read before EnterOfflineMode can change it, so slide and sound follow the mode
  // being left: offline slides on with the forward sound, online slides off with the back sound.
  const bool offline = NetworkManagerQor::IsInOfflineMode();
  PlayClip(onlineToggleAnim, offline);
  SoundManager::PlaySound2D(offline ? GameSound::Menu_Forward : GameSound::Menu_Back, 1);
  if (NetworkManagerQor* net = NetworkManagerQor::Instance()) net->EnterOfflineMode(false);
}

void MenuStart::OpenCloth() {
  AndroidTool::single()->Ad2Func();
  if (clothPanel) clothPanel->SetActive(true);
  if (renwu) renwu->SetActive(false);
}

// Undoes the panel swap of OpenCloth and stores nothing, because SelectCloth has already saved the
// choice on each pick. That is why Back can share it.
void MenuStart::Affirm() {
  if (renwu) renwu->SetActive(true);
  if (clothPanel) clothPanel->SetActive(false);
}

void MenuStart::Back() { Affirm(); }

void MenuStart::SelectCloth(int num) {
  // Saved before the lookup, so the choice is kept even when no ClothingScr exists to apply it.
  PlayerPrefs::SetInt("PlayerCloth", num);
  if (ClothingScr* outfits = ClothingScr::_instances.get()) outfits->SelectCloth(num);
}

void MenuStart::PlayWhoosh() { SoundManager::PlaySound2D(GameSound::Menu_TitleSound, 1); }
void MenuStart::PlayMusic() { SoundManager::PlayMenuMusic(); }

}  // namespace game
