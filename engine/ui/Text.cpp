/*
 * Measures, caches and draws a label. The component's fields become TextLayoutSettings, LayOutText
 * turns those into positioned segments, and Draw projects each segment to the screen and hands it
 * to ImGui. LayoutIn keeps the last layout and rebuilds it only when the text, the settings or the
 * font atlas version differ. The preferred sizes bypass that cache and measure at fontSize,
 * whatever best fit chooses.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/ImGuiBridge.h"
#include "engine/ui/detail/UiDraw.h"

namespace engine {

MF_COMPONENT(Text);

Text::Text() { color = Color(0.196f, 0.196f, 0.196f, 1.0f); }

namespace {
// Decides whether the cached layout is still good, so it has to compare every field of
// TextLayoutSettings; one left out would let a stale layout be drawn.
bool SameSettings(const TextLayoutSettings& a, const TextLayoutSettings& b) {
  return a.fontSize == b.fontSize && a.width == b.width && a.height == b.height && a.alignment == b.alignment &&
         a.wrap == b.wrap && a.truncate == b.truncate && a.lineSpacing == b.lineSpacing && a.richText == b.richText &&
         a.bold == b.bold;
}
}  // namespace

TextLayoutSettings Text::SettingsFor(float size, float width, float height, bool wrap) const {
  TextLayoutSettings s;
  s.fontSize = size;
  s.width = width;
  s.height = height;
  s.alignment = alignment;
  s.wrap = wrap;
  s.truncate = verticalOverflow == VerticalWrapMode::Truncate;
  s.lineSpacing = lineSpacing;
  s.richText = supportRichText;
  s.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
  return s;
}

// Runs before measuring, so that the font has been asked for the text's characters. The copy in
// glyphsChecked_ saves repeating the request while the text stays the same.
void Text::EnsureGlyphs() {
  if (glyphsChecked_ == text) return;
  Font::AddGlyphs(text);
  glyphsChecked_ = text;
}

float Text::preferredWidth() {
  EnsureGlyphs();
  // With no wrapping, only explicit line breaks split the text, so the result doesn't depend on
  // the current rectangle.
  TextLayoutSettings s = SettingsFor(static_cast<float>(fontSize), 0, 0, false);
  s.truncate = false;
  return LayOutText(text, s).width;
}

float Text::preferredHeight() {
  EnsureGlyphs();
  RectTransform* rt = rectTransform();
  // Without a rectangle the width is 0, which LayOutText treats as no wrapping.
  float w = rt ? rt->rect().width : 0;
  TextLayoutSettings s = SettingsFor(static_cast<float>(fontSize), w, 0,
                                     horizontalOverflow == HorizontalWrapMode::Wrap);
  s.truncate = false;
  return LayOutText(text, s).height;
}

int Text::drawnFontSize() {
  // Refreshes drawnSize_, which is only set while a layout is being built.
  layout();
  return drawnSize_;
}

const TextLayout& Text::layout() {
  RectTransform* rt = rectTransform();
  return LayoutIn(rt ? rt->rect() : Rect());
}

const TextLayout& Text::LayoutIn(const Rect& r) {
  EnsureGlyphs();
  const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  TextLayoutSettings settings = SettingsFor(static_cast<float>(fontSize), r.width, r.height, wrap);
  // In best fit this number serves only as a cache key holding both limits: 10 and 40 give -40010.
  // Being negative, it can't match an ordinary positive font size. It never reaches LayOutText,
  // since the search below builds its own settings.
  if (resizeTextForBestFit) settings.fontSize = -static_cast<float>(resizeTextMaxSize * 1000 + resizeTextMinSize);
  const unsigned fontVersion = ui_detail::FontAtlasVersion();
  if (hasLayout_ && laidFont_ == fontVersion && laidText_ == text && SameSettings(laidSettings_, settings))
    return layout_;
  laidText_ = text;
  laidSettings_ = settings;
  laidFont_ = fontVersion;
  const TextLayoutSettings& key = laidSettings_;
  hasLayout_ = true;
  if (!resizeTextForBestFit) {
    drawnSize_ = fontSize;
    layout_ = LayOutText(text, key);
    return layout_;
  }
  // The largest size whose layout fits the box, searched between the two limits.
  int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize);
  auto fits = [&](int size, TextLayout& out) {
    TextLayoutSettings s = SettingsFor(static_cast<float>(size), r.width, r.height, wrap);
    // Truncation would drop the lines that don't fit, and the height test would then pass at sizes
    // that are too large.
    s.truncate = false;
    out = LayOutText(text, s);
    return out.height <= r.height + 1e-3f && (wrap || out.width <= r.width + 1e-3f);
  };
  TextLayout probe;
  int best = lo;
  // Binary search, which relies on larger sizes fitting no better than smaller ones. From 10 and
  // 40 it tries 25; if that fits, it goes on with 26 to 40 and tries 33. When nothing fits, best
  // remains the lower limit.
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (fits(mid, probe)) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  drawnSize_ = best;
  // Laid out again because probe holds the last size tried, perhaps not the best one, and ignored
  // the truncation setting.
  layout_ = LayOutText(text, SettingsFor(static_cast<float>(best), r.width, r.height, wrap));
  return layout_;
}

void Text::Draw(UiDrawContext& ctx) {
  if (text.empty()) return;
  const Rect r = ctx.rect;
  const TextLayout& lay = LayoutIn(r);
  const Matrix4x4& m = ctx.matrix;
  ImFont* font = ui_detail::MainFont();
  const Color base = color * tint();
  bool any = false;
  for (const TextLine& line : lay.lines) {
    for (const TextSegment& seg : line.segments) {
      Vector2 a, b;
      // Layout offsets run down from the top of the box while local y runs up, hence the
      // subtraction from yMax.
      Vector3 local(r.x + seg.x, r.yMax() - line.top, 0);
      if (!ctx.ToScreen(m.MultiplyPoint3x4(local), a)) continue;
      if (!ctx.ToScreen(m.MultiplyPoint3x4(local + Vector3(0, -seg.size, 0)), b)) continue;
      // The pixel size is the projected length of the segment's height, so canvas scale and camera
      // distance are included: size 14 under a scale of 2 is drawn at 28.
      float size = (a - b).magnitude();
      if (size < 0.5f) continue;
      Color c = seg.hasColor ? seg.color * tint() : base;
      ImU32 col = ctx.Color32Of(c);
      if ((col & IM_COL32_A_MASK) == 0) continue;
      // ToScreen's y grows upwards and ImGui's grows downwards.
      ImVec2 pos(a.x, ctx.screenHeight - a.y);
      const char* begin = seg.text.data();
      const char* end = begin + seg.text.size();
      ctx.list->AddText(font, size, pos, col, begin, end);
      // Bold is a second copy shifted right by 1/24 of the size, at least one pixel: 2 pixels at
      // size 48.
      if (seg.bold) ctx.list->AddText(font, size, ImVec2(pos.x + std::max(1.0f, size / 24.0f), pos.y), col, begin, end);
      any = true;
    }
  }
  // Counts the whole label once, however many segments it drew.
  if (any) ++ctx.drawn;
}

void Text::Describe(TypeBuilder& t) {
  Graphic::Describe(t);
  t.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("fontStyle", &Text::fontStyle)
      .Field("alignment", &Text::alignment)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("supportRichText", &Text::supportRichText)
      .Field("horizontalOverflow", &Text::horizontalOverflow)
      .Field("verticalOverflow", &Text::verticalOverflow)
      .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
      .Field("resizeTextMinSize", &Text::resizeTextMinSize)
      .Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
}

}  // namespace engine
