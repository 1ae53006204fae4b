/*
 * Once `period` has passed, steps to the next suffix and rewrites the label from the prefix saved
 * at the first switch, so suffixes don't pile up.
 */
#include "game/ui/text/TextSwitcher.h"

#include "engine/core/Time.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"

namespace game {

using namespace engine;

MF_COMPONENT(TextSwitcher);

void TextSwitcher::Describe(TypeBuilder& t) {
  t.Field("texts", &TextSwitcher::texts).Field("period", &TextSwitcher::period).Field("text", &TextSwitcher::text);
}

void TextSwitcher::Update() {
  if (texts.empty() || Time::time <= nextSwitch) return;
  if (originalString.empty() && text) originalString = text->text;
  // With three texts, index 2 wraps to 0; a negative index counts as 0.
  ind = static_cast<std::int32_t>((static_cast<std::size_t>(ind < 0 ? 0 : ind) + 1) % texts.size());
  if (text) text->text = originalString + texts[static_cast<std::size_t>(ind)];
  nextSwitch = Time::time + period;
}

}  // namespace game
