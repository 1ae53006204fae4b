/*
 * Runs a hold-to-confirm countdown: each frame with both buttons pressed takes the frame time off
 * timeToHold, and letting go of either one starts it over. The first frame and a completed hold
 * share one closing step, so the done flag, the hidden screen and the HUD change together.
 */
#include "game/progression/tutorial/TutorialScreen.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/core/sound/SoundManager.h"
#include "game/progression/tutorial/TutorialButton.h"
#include "game/ui/UIManager.h"

namespace game {

using namespace engine;

MF_COMPONENT(TutorialScreen);

namespace {
[[maybe_unused]] const bool reset =
    FrameHooks::OnReset("tutorial screen", [] { TutorialScreen::hasDoneTutorial = false; });

void SetLabel(const Ref<Text>& label, std::string value) {
  if (Text* t = label.get()) t->text = std::move(value);
}
}  // namespace

void TutorialScreen::Describe(TypeBuilder& t) {
  t.Field("leftButton", &TutorialScreen::leftButton)
      .Field("rightButton", &TutorialScreen::rightButton)
      .Field("countdownText", &TutorialScreen::countdownText)
      .Field("timeToHold", &TutorialScreen::timeToHold)
      .Method("DidTutorial", &TutorialScreen::DidTutorial);
}

void TutorialScreen::Start() { DidTutorial(); }

void TutorialScreen::DidTutorial() {
  hasDoneTutorial = true;
  gameObject().SetActive(false);
  if (UIManager* ui = UIManager::Instance()) ui->ShowGameplayUI();
}

void TutorialScreen::Update() {
  const bool bothHeld = leftButton && rightButton && leftButton->isPressed && rightButton->isPressed;
  if (!bothHeld) {
    timeToHold = kHoldSeconds;
    SetLabel(countdownText, "");
    return;
  }
  // Whole seconds are compared before and after the subtraction, so a beep sounds once per number:
  // a 0.02 s frame takes 4.0 to 3.98, 4 becomes 3, and 3 is beeped and shown.
  const int before = static_cast<int>(timeToHold);
  timeToHold -= Time::deltaTime;
  // Ending at 1 makes a hold from 4 last three seconds, and the early return keeps 0 off the
  // label.
  if (timeToHold <= 1) {
    SoundManager::PlaySound2D(GameSound::Tutorial_LongBeep, 1);
    DidTutorial();
    return;
  }
  const int whole = static_cast<int>(timeToHold);
  if (whole != before) SoundManager::PlaySound2D(GameSound::Tutorial_ShortBeep, 1);
  SetLabel(countdownText, std::to_string(whole));
}

}  // namespace game
