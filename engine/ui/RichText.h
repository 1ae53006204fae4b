// The rich-text subset UI texts understand: <color=#RRGGBB[AA]> or a colour name, <size=N>,
// <b>, <i> (shown upright), each closed by its end tag or the end of the text. Anything else
// that looks like a tag stays as text.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

struct TextRun {
  std::string text;
  bool hasColor = false;
  Color color;
  float size = 0;  // 0: the text's own size
  bool bold = false;
};

std::vector<TextRun> ParseRichText(std::string_view text);
// The text with the understood tags removed.
std::string StripRichText(std::string_view text);

}  // namespace engine
