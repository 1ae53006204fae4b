// The host application's answers reach the object they name as a message, once a frame; its
// "QuitGame" ends the frame loop.
#include "engine/app/Engine.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Services.h"

namespace engine {
namespace {
[[maybe_unused]] const bool registered = FrameHooks::Add(FramePhase::PreUpdate, [] {
  auto& host = Services::Host();
  host.SetQuitHandler([] { Engine::RequestQuit(); });
  for (auto& answer : host.PopAnswers())
    if (GameObject* target = GameObject::Find(answer.objectName)) target->SendMessage(answer.method, answer.text);
});
}  // namespace
}  // namespace engine
