/*
 * Holds small independent components for the menus, each reacting to a press or to its own
 * creation, enabling or update. They share no state with each other; ScoresButton reaches
 * furthest, since it changes the global time scale.
 */
#include "game/ui/menus/MenuWidgets.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/GamesService.h"
#include "engine/services/Services.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/sound/SoundManager.h"
#include "game/core/util/AndroidTool.h"

namespace game {

using namespace engine;

MF_COMPONENT(ScoresButton);
MF_COMPONENT(PostScore);
MF_COMPONENT(SetText);
MF_COMPONENT(PlatformSpecificUI);
MF_COMPONENT(SignInBG);
MF_COMPONENT(HideAdUI);
MF_COMPONENT(OnHide);
MF_COMPONENT(MotionSmoothing);
MF_COMPONENT(SignInButton);
MF_COMPONENT(MatchOverMPEnable);

void ScoresButton::Describe(TypeBuilder& t) {
  t.Field("scoresList", &ScoresButton::scoresList)
      .Field("inputManager", &ScoresButton::inputManager)
      .Method("OnPressed", &ScoresButton::OnPressed);
}

// shown is the state after the press, and the rest follows from it: opening the list turns
// inputManager off and stops time, closing reverses both. Without a list shown is false, so a
// press leaves input on and time running.
void ScoresButton::OnPressed() {
  AndroidTool::single()->Ad2Func();
  const bool shown = scoresList && !scoresList->activeSelf();
  if (scoresList) scoresList->SetActive(shown);
  if (inputManager) inputManager->SetActive(!shown);
  Time::timeScale = shown ? 0.0f : 1.0f;
  SoundManager::PlaySound2D(shown ? GameSound::Menu_Forward : GameSound::Menu_Back, 1);
}

void PostScore::Describe(TypeBuilder& t) {
  t.Field("score", &PostScore::score).Method("OnClicked", &PostScore::OnClicked);
}

void PostScore::OnClicked() { Services::Games().ReportScore(score); }

void SetText::Describe(TypeBuilder& t) {
  t.Field("iOSText", &SetText::iOSText).Field("AndroidText", &SetText::AndroidText);
}

void SetText::Awake() {
  // The label takes AndroidText once, at creation; iOSText is not read here.
  if (Text* label = GetComponent<Text>()) label->text = AndroidText;
}

void PlatformSpecificUI::Describe(TypeBuilder& t) {
  t.Field("supportedPlatforms", &PlatformSpecificUI::supportedPlatforms);
}

void PlatformSpecificUI::Start() {
  // An empty list names no platform, so the object is destroyed then too.
  if (std::find(supportedPlatforms.begin(), supportedPlatforms.end(), Platform::ANDROID) == supportedPlatforms.end())
    Object::Destroy(&gameObject());
}

void SignInBG::Describe(TypeBuilder& t) { t.Method("Dismiss", &SignInBG::Dismiss); }
void SignInBG::Dismiss() { gameObject().SetActive(false); }

// Switches its object off again each time it is enabled.
void HideAdUI::OnEnable() { gameObject().SetActive(false); }

void OnHide::Describe(TypeBuilder& t) { t.Field("gb", &OnHide::gb); }
void OnHide::Start() { AndroidTool::single()->Ad2Func(); }
// Repeated on each update, so gb is switched back on if something hides it while this object is
// active.
void OnHide::Update() {
  if (gb && gameObject().activeInHierarchy()) gb->SetActive(true);
}

void MotionSmoothing::Describe(TypeBuilder& t) { t.Method("OnValueChange", &MotionSmoothing::OnValueChange); }

void MotionSmoothing::Awake() {
  if (Slider* slider = GetComponent<Slider>()) {
    // The starting position is copied by hand, as the listener reports only later changes. The
    // lambda captures nothing because value is static, shared by all instances.
    value = slider->value();
    slider->onValueChanged.AddListener([](float v) { value = v; });
  }
}

}  // namespace game
