// Text: a UTF-8 label drawn with the UI font: size, colour, alignment in its rectangle, wrapping
// or overflow, vertical truncation, line spacing, the rich-text subset (RichText.h) and bold.
// Its preferred width and height are the measured text, available at any time.
#pragma once
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

class Text : public Graphic {
 public:
  Text();
  std::string text;
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;
  bool supportRichText = true;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  // The width of the longest line without wrapping; the height of the lines as wrapped in
  // the current width.
  float preferredWidth() override;
  float preferredHeight() override;
  // The layout as it is drawn now (lines, their segments and sizes).
  const TextLayout& layout();
  const TextLayout& LayoutIn(const Rect& box);
  // The size the text is drawn at (best fit may shrink it).
  int drawnFontSize();
  void Draw(UiDrawContext& ctx) override;
  static void Describe(TypeBuilder& t);

 private:
  void EnsureGlyphs();
  TextLayoutSettings SettingsFor(float size, float width, float height, bool wrap) const;
  TextLayout layout_;
  // What layout_ was made from.
  std::string laidText_;
  TextLayoutSettings laidSettings_;
  unsigned laidFont_ = 0;
  bool hasLayout_ = false;
  int drawnSize_ = 14;
  std::string glyphsChecked_;
};

}  // namespace engine
