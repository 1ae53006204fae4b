/*
 * Runs the settings panel: Toggle opens it, and Dismiss steps back out of it one layer at a time.
 * The info and help pages take the place of the main frame, so closing either one has to bring
 * that frame back. Start aligns the toggle graphics with the stored settings, while changing those
 * settings is not done here. References that are not set are skipped, but the menu sounds play
 * regardless.
 */
#include "game/ui/menus/SettingsMenu.h"

#include "engine/anim/Animation.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/profile/GameController.h"
#include "game/core/sound/SoundManager.h"

namespace game {

using namespace engine;

MF_COMPONENT(SettingsMenu);

void SettingsMenu::Describe(TypeBuilder& t) {
  t.Field("settingsBG", &SettingsMenu::settingsBG)
      .Field("info", &SettingsMenu::info)
      .Field("help", &SettingsMenu::help)
      .Field("mainFrame", &SettingsMenu::mainFrame)
      .Field("soundToggleAnim", &SettingsMenu::soundToggleAnim)
      .Field("aimAssistToggleAnim", &SettingsMenu::aimAssistToggleAnim)
      .Field("inviteToggleAnim", &SettingsMenu::inviteToggleAnim)
      .Method("Toggle", &SettingsMenu::Toggle)
      .Method("Dismiss", &SettingsMenu::Dismiss)
      .Method("MenuForward", &SettingsMenu::MenuForward)
      .Method("MenuBack", &SettingsMenu::MenuBack);
}

// The start screen's settings button reaches this panel after every match.
void SettingsMenu::Awake() { Object::DontDestroyOnLoad(&gameObject()); }

void SettingsMenu::Start() {
  // Only a setting that is off needs a clip; one that is on leaves its toggle untouched. A missing
  // "sound" key reads as 1, so sound counts as on until a 0 is stored.
  if (soundToggleAnim && PlayerPrefs::GetInt("sound", 1) == 0) soundToggleAnim->Play("toggleSlideOff");
  if (aimAssistToggleAnim && !GameController::aimAssist) aimAssistToggleAnim->Play("toggleSlideOff");
  if (inviteToggleAnim && !GameController::gameInvites) inviteToggleAnim->Play("toggleSlideOff");
}

void SettingsMenu::Toggle() {
  if (settingsBG) settingsBG->SetActive(true);
  SoundManager::PlaySound2D(GameSound::Menu_Forward, 1);
}

void SettingsMenu::Dismiss() {
  // The pages are tested before the panel itself, so one press closes one layer: with help open
  // the first press returns to the main frame and the second hides the panel.
  if (info && info->activeSelf()) {
    info->SetActive(false);
    if (mainFrame) mainFrame->SetActive(true);
  } else if (help && help->activeSelf()) {
    help->SetActive(false);
    if (mainFrame) mainFrame->SetActive(true);
  } else if (settingsBG) {
    settingsBG->SetActive(false);
  }
  SoundManager::PlaySound2D(GameSound::Menu_Back, 1);
}

void SettingsMenu::MenuForward() { SoundManager::PlaySound2D(GameSound::Menu_Forward, 1); }
void SettingsMenu::MenuBack() { SoundManager::PlaySound2D(GameSound::Menu_Back, 1); }

}  // namespace game
