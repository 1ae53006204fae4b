// The UI font: WenQuanYi Micro Hei (CJK and Latin) baked into one atlas whose glyph set is
// ASCII, Latin-1, CJK punctuation, every character of data/strings.csv and whatever AddGlyphs
// was given (texts add their own missing characters). Sizes other than the baked one are scaled.
// Measuring works without a display.
#pragma once
#include <string>
#include <string_view>

namespace engine {

class Font {
 public:
  // The characters of `text` join the atlas at the next UI frame (or RebuildNow).
  static void AddGlyphs(std::string_view text);
  static bool HasGlyph(char32_t c);
  // Horizontal advance of one character at a pixel size (a fallback width for missing glyphs).
  static float Advance(char32_t c, float size);
  // Width of one line of plain text at a pixel size.
  static float MeasureWidth(std::string_view text, float size);
  static float bakedSize();
  // Whether the CJK font file was found (otherwise ImGui's built-in ASCII font is used).
  static bool cjkAvailable();
  static std::string fontPath();
  static void RebuildNow();
};

}  // namespace engine
