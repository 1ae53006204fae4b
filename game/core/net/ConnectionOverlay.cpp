/*
 * Switches a persistent overlay between hidden and one visible prompt. The public show methods all
 * end in the private Show and the closed handlers in HideAll, so these two alone keep the canvas,
 * the prompts and the fail-safe button in step. Awake publishes the object through a static
 * reference that the rest of the game reads with Instance.
 */
#include "game/core/net/ConnectionOverlay.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/core/net/CompositeFormat.h"
#include "game/ui/text/Localizer.h"

namespace game {

using namespace engine;

MF_COMPONENT(ConnectionOverlay);

Ref<ConnectionOverlay> ConnectionOverlay::_instance;

namespace {
// A reference that is unset or whose object is gone is skipped, so an overlay lacking some prompts
// still works.
void SetShown(const Ref<GameObject>& obj, bool on) {
  if (GameObject* g = obj.get()) g->SetActive(on);
}
}  // namespace

void ConnectionOverlay::Describe(TypeBuilder& t) {
  t.Field("connectivityPrompt", &ConnectionOverlay::connectivityPrompt)
      .Field("joinFailPrompt", &ConnectionOverlay::joinFailPrompt)
      .Field("joinFailText", &ConnectionOverlay::joinFailText)
      .Field("connectingPrompt", &ConnectionOverlay::connectingPrompt)
      .Field("loadingPrompt", &ConnectionOverlay::loadingPrompt)
      .Field("canvas", &ConnectionOverlay::canvas)
      .Field("failsafeButton", &ConnectionOverlay::failsafeButton)
      .Method("HideAll", &ConnectionOverlay::HideAll)
      .Method("OnConnectivityPromptClosed", &ConnectionOverlay::OnConnectivityPromptClosed)
      .Method("OnJoinFailPromptClosed", &ConnectionOverlay::OnJoinFailPromptClosed)
      .Method("OnConnectingPromptClosed", &ConnectionOverlay::OnConnectingPromptClosed);
}

void ConnectionOverlay::Awake() {
  // The overlay that woke last is the one Instance returns.
  _instance = this;
  Object::DontDestroyOnLoad(&gameObject());
}

void ConnectionOverlay::HideAll() {
  if (Canvas* c = canvas.get()) c->SetEnabled(false);
  SetShown(connectivityPrompt, false);
  SetShown(joinFailPrompt, false);
  SetShown(connectingPrompt, false);
  SetShown(loadingPrompt, false);
  SetShown(failsafeButton, true);
}

void ConnectionOverlay::Show(const Ref<GameObject>& prompt) {
  // The requested prompt is left out of the hiding, so showing it again does not switch it off and
  // on.
  for (const Ref<GameObject>* p : {&connectivityPrompt, &joinFailPrompt, &connectingPrompt, &loadingPrompt})
    if (!(*p == prompt)) SetShown(*p, false);
  SetShown(prompt, true);
  // By now the other prompts are off, so the canvas does not come on with an earlier one showing.
  if (Canvas* c = canvas.get()) c->SetEnabled(true);
  SetShown(failsafeButton, false);
}

void ConnectionOverlay::ShowConnectivityPrompt() { Show(connectivityPrompt); }
void ConnectionOverlay::ShowConnectingPrompt() { Show(connectingPrompt); }
void ConnectionOverlay::ShowLoadingPrompt() { Show(loadingPrompt); }

void ConnectionOverlay::ShowJoinFailPrompt(std::int32_t code) {
  // The text is filled in before the prompt appears, so a code from an earlier failure is not
  // seen. A marker the localizer leaves in place is shown as written.
  if (Text* t = joinFailText.get())
    t->text = FormatWithoutArguments(Localizer::String("mf_171", false, {std::to_string(code)}));
  Show(joinFailPrompt);
}

}  // namespace game
