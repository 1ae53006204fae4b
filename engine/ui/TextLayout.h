// Lays a text out in lines inside a box with the UI font: rich-text runs, wrapping at spaces
// (anywhere between CJK characters), explicit line breaks, alignment and vertical truncation.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct TextLayoutSettings {
  float fontSize = 14;
  float width = 0;  // the box; wrapping needs a width above 0
  float height = 0;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool truncate = false;  // drop lines that do not fit the box's height
  float lineSpacing = 1.0f;
  bool richText = true;
  bool bold = false;
};

struct TextSegment {
  std::string text;
  float x = 0;  // from the box's left edge
  float size = 14;
  bool hasColor = false;
  Color color;
  bool bold = false;
};

struct TextLine {
  std::vector<TextSegment> segments;
  float width = 0;
  float height = 0;  // the tallest size on the line times the spacing
  float top = 0;     // from the box's top edge, downwards
};

struct TextLayout {
  std::vector<TextLine> lines;
  float width = 0;   // the widest line
  float height = 0;  // all lines, truncated ones excluded
};

TextLayout LayOutText(std::string_view text, const TextLayoutSettings& settings);

}  // namespace engine
