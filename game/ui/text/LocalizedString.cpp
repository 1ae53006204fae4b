#include "game/ui/text/LocalizedString.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/ui/text/Localizer.h"

namespace game {

using namespace engine;

MF_COMPONENT(LocalizedString);

void LocalizedString::Describe(TypeBuilder& t) {
  t.Field("id", &LocalizedString::id).Field("allCaps", &LocalizedString::allCaps);
}

void LocalizedString::Start() {
  Text* label = GetComponent<Text>();
  if (!label) return;
  // An id with no row keeps the label's authored text rather than blanking it.
  std::string s = Localizer::String(id, allCaps);
  if (!s.empty()) label->text = std::move(s);
}

}  // namespace game
