/*
 * Gives the title animation named methods to call for its sounds, music, rating prompt and end.
 * The alert and update windows are hidden through their opacity: Start sets both to 0 and
 * AlertWindowOn sets both to 1.
 */
#include "game/ui/menus/TitleAnim.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/sound/SoundManager.h"
#include "game/ui/menus/MenuStart.h"

namespace game {

using namespace engine;

MF_COMPONENT(TitleAnim);

void TitleAnim::Describe(TypeBuilder& t) {
  t.Field("startMenu", &TitleAnim::startMenu)
      .Field("ratePrompt", &TitleAnim::ratePrompt)
      .Field("alertWindow", &TitleAnim::alertWindow)
      .Field("updateWindow", &TitleAnim::updateWindow)
      .Method("DoStartStuff", &TitleAnim::DoStartStuff)
      .Method("ShotgunBang", &TitleAnim::ShotgunBang)
      .Method("PlayMusic", &TitleAnim::PlayMusic)
      .Method("RateUsPrompt", &TitleAnim::RateUsPrompt)
      .Method("AlertWindowOn", &TitleAnim::AlertWindowOn);
}

namespace {
void SetOpacity(const Ref<CanvasGroup>& group, float alpha) {
  if (group) group->alpha = alpha;
}
}  // namespace

// Only the opacity changes and the window objects keep their active state. AlertWindowOn has to
// come after this, or its effect would be undone.
void TitleAnim::Start() {
  SetOpacity(alertWindow, 0);
  SetOpacity(updateWindow, 0);
}

void TitleAnim::DoStartStuff() {
  // The rest of the start screen's work belongs to MenuStart; without that reference the call does
  // nothing.
  if (startMenu) startMenu->DoStartStuff();
}
void TitleAnim::ShotgunBang() { SoundManager::PlaySound2D(GameSound::Menu_TitleShotgunBang, 1); }
void TitleAnim::PlayMusic() { SoundManager::PlayMenuMusic(); }
void TitleAnim::RateUsPrompt() {
  if (ratePrompt) ratePrompt->SetActive(true);
}
void TitleAnim::AlertWindowOn() {
  SetOpacity(alertWindow, 1);
  SetOpacity(updateWindow, 1);
}

}  // namespace game
