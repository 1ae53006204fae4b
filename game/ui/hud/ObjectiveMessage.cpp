// The objective banner's text and its self-hiding.
#include "game/ui/hud/ObjectiveMessage.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"

namespace game {

using namespace engine;

MF_COMPONENT(ObjectiveMessage);

void ObjectiveMessage::Describe(TypeBuilder& t) { t.Field("text", &ObjectiveMessage::text); }

void ObjectiveMessage::SetText(const std::string& msg) {
  if (text) text->text = msg;
}

// The countdown belongs to enabling: SetText on a banner already shown changes the words but does
// not extend its time.
void ObjectiveMessage::OnEnable() { StartCoroutine(HideLater()); }

Routine ObjectiveMessage::HideLater() {
  co_await Seconds{3};
  // Switches off the whole object, so activating it again runs OnEnable and a new wait.
  gameObject().SetActive(false);
}

}  // namespace game
