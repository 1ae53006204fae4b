/*
 * Copies the text in one pass, folding doubled braces.
 */
#include "game/core/net/CompositeFormat.h"

namespace game {

std::string FormatWithoutArguments(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    out += c;
    // Skips the twin of a brace just written: "{{0}}" gives "{0}", and "{{{" gives "{{".
    if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) ++i;
  }
  return out;
}

}  // namespace game
