/*
 * Drives one prompt widget through animator triggers and a deadline in game time. Prompt stores
 * the room and arms the deadline, and Update slides the widget away once it has passed. Clear and
 * End disarm it and tell the controller that the next room may be offered. Dismiss and the
 * time-out only set a trigger, so the controller stays busy until Clear, End or its own
 * DonePrompting is called.
 */
#include "game/core/net/JoinGamePrompt.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/core/net/JoinGamePromptController.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/core/sound/SoundManager.h"

namespace game {

using namespace engine;

MF_COMPONENT(JoinGamePrompt);

namespace {
void ReleaseController() {
  if (JoinGamePromptController* c = JoinGamePromptController::Instance()) c->DonePrompting();
}
}  // namespace

void JoinGamePrompt::Describe(TypeBuilder& t) {
  t.Field("deathMenu", &JoinGamePrompt::deathMenu)
      .Field("animator", &JoinGamePrompt::animator)
      .Field("playerName", &JoinGamePrompt::playerName)
      .Field("hideObjs", &JoinGamePrompt::hideObjs)
      .Method("Clear", &JoinGamePrompt::Clear)
      .Method("End", &JoinGamePrompt::End)
      .Method("Dismiss", &JoinGamePrompt::Dismiss)
      .Method("Join", &JoinGamePrompt::Join);
}

void JoinGamePrompt::Prompt(RoomInfoRef room) {
  roomInfo = std::move(room);
  // Reads the member, because the parameter has just been moved from.
  const std::string* creator = roomInfo ? roomInfo->customProperties.Get<std::string>("creator") : nullptr;
  if (Text* t = playerName.get()) t->text = creator ? *creator : std::string();
  if (Animator* a = animator.get()) a->SetTrigger("NewGame");
  timeout = Time::time + promptSeconds;
}

void JoinGamePrompt::Clear() {
  if (Animator* a = animator.get()) a->SetTrigger("QuickClear");
  // Infinity means no deadline: the early return in Update then holds in every frame.
  timeout = std::numeric_limits<float>::infinity();
  ReleaseController();
}

void JoinGamePrompt::End() {
  timeout = std::numeric_limits<float>::infinity();
  ReleaseController();
}

bool JoinGamePrompt::SlidingOn() const {
  Animator* a = animator.get();
  if (!a) return false;
  const AnimatorStateInfo state = a->GetCurrentAnimatorStateInfo(0);
  return state.IsName("SideMessage_SlideOn") || state.IsName("BottomMessage_SlideOn");
}

void JoinGamePrompt::Dismiss() {
  // SlidingOn is false without an animator, so the dereference needs no check of its own.
  if (SlidingOn()) animator->SetTrigger("Reset");
}

void JoinGamePrompt::Update() {
  if (Time::time < timeout) return;
  Dismiss();
  timeout = std::numeric_limits<float>::infinity();
}

void JoinGamePrompt::Join() {
  Clear();
  for (auto& obj : hideObjs)
    if (GameObject* g = obj.get()) g->SetActive(false);
  // Clear leaves roomInfo in place, so the name can still be read after it.
  const std::string name = roomInfo ? roomInfo->name : std::string();
  if (GameObject* results = deathMenu.get()) {
    results->SendMessage("PlayAgain", name);
    return;
  }
  SoundManager::PlaySound2D(GameSound::Menu_TitleSound, 1);
  if (NetworkManagerQor* m = NetworkManagerQor::Instance()) m->JoinGame(name, false);
}

}  // namespace game
