/*
 * Turns a string into positioned lines in three passes. Runs are first flattened into glyphs with
 * their advances, the glyphs are then cut into index ranges, one per line, and each range becomes
 * segments of a single style. Alignment comes last, because it needs the final line widths and the
 * total height.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

#include "engine/core/Utf8.h"
#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"

namespace engine {

namespace {
// One character, with the index of the run that holds its style.
struct Glyph {
  char32_t c;
  int run;
  float advance;
  float size;
};

bool BreaksAnywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F);
}
}  // namespace

TextLayout LayOutText(std::string_view text, const TextLayoutSettings& s) {
  std::vector<TextRun> runs;
  if (s.richText) {
    runs = ParseRichText(text);
  } else {
    runs.push_back(TextRun{std::string(text)});
  }
  std::vector<Glyph> glyphs;
  for (int r = 0; r < static_cast<int>(runs.size()); ++r) {
    float size = runs[r].size > 0 ? runs[r].size : s.fontSize;
    for (char32_t c : Utf8::Decode(runs[r].text))
      glyphs.push_back({c, r, c == '\n' ? 0.0f : Font::Advance(c, size), size});
  }

  // Lines as glyph ranges [begin, end).
  struct Range {
    std::size_t begin, end;
  };
  std::vector<Range> ranges;
  const bool wrap = s.wrap && s.width > 0;
  std::size_t lineStart = 0, lastBreak = 0;
  bool haveBreak = false;
  float width = 0;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& g = glyphs[i];
    if (g.c == '\n') {
      ranges.push_back({lineStart, i});
      lineStart = i + 1;
      width = 0;
      haveBreak = false;
      continue;
    }
    // Spaces never cause a wrap, and a line always keeps at least one glyph, so a very narrow box
    // still makes progress. With width 50 and advances of 10, "aaa bbb" overflows at the second b:
    // the cut falls at the space, the space is skipped, and the new line starts with the first b.
    if (wrap && width + g.advance > s.width + 1e-3f && i > lineStart && g.c != ' ') {
      std::size_t cut = haveBreak ? lastBreak : i;
      ranges.push_back({lineStart, cut});
      lineStart = cut;
      while (lineStart < glyphs.size() && glyphs[lineStart].c == ' ') ++lineStart;
      width = 0;
      // Glyphs between the cut and i have moved to the new line, so their width is counted again.
      for (std::size_t k = lineStart; k < i; ++k) width += glyphs[k].advance;
      haveBreak = false;
    }
    width += g.advance;
    if (g.c == ' ' || BreaksAnywhere(g.c)) {
      // A space breaks before itself and is skipped later; a CJK character stays on its line and
      // the break follows it.
      lastBreak = g.c == ' ' ? i : i + 1;
      haveBreak = true;
    }
  }
  // Added even when nothing is left, so empty text or a final line break still yields a line with
  // height.
  ranges.push_back({lineStart, glyphs.size()});

  TextLayout out;
  float y = 0;
  for (const Range& r : ranges) {
    TextLine line;
    // Starting from the default size means small rich-text runs don't make a line shorter.
    float maxSize = s.fontSize;
    std::size_t end = r.end;
    while (end > r.begin && glyphs[end - 1].c == ' ' && wrap) --end;  // a wrapped line's trailing spaces
    float x = 0;
    for (std::size_t i = r.begin; i < end; ++i) {
      const Glyph& g = glyphs[i];
      maxSize = std::max(maxSize, g.size);
      if (line.segments.empty() || i == r.begin || glyphs[i - 1].run != g.run) {
        TextSegment seg;
        const TextRun& run = runs[static_cast<std::size_t>(g.run)];
        seg.x = x;
        seg.size = g.size;
        seg.hasColor = run.hasColor;
        seg.color = run.color;
        seg.bold = run.bold || s.bold;
        line.segments.push_back(seg);
      }
      Utf8::Append(line.segments.back().text, g.c);
      x += g.advance;
    }
    line.width = x;
    line.height = maxSize * s.lineSpacing;
    line.top = y;
    // The first line is kept even if it is too tall; after that, the first line that doesn't fit
    // ends the layout.
    if (s.truncate && s.height > 0 && y + line.height > s.height + 1e-3f && !out.lines.empty()) break;
    y += line.height;
    out.width = std::max(out.width, line.width);
    out.lines.push_back(std::move(line));
  }
  out.height = y;

  // Alignment inside the box.
  int h = static_cast<int>(s.alignment) % 3, v = static_cast<int>(s.alignment) / 3;
  // The anchors form a 3 by 3 grid: MiddleRight is 5, so h = 2 and v = 1. Text 40 high centred in
  // a box of 30 gets dy = -5 and sticks out equally at both ends.
  float dy = v == 0 ? 0 : v == 1 ? (s.height - out.height) * 0.5f : s.height - out.height;
  for (TextLine& line : out.lines) {
    float dx = h == 0 ? 0 : h == 1 ? (s.width - line.width) * 0.5f : s.width - line.width;
    for (TextSegment& seg : line.segments) seg.x += dx;
    line.top += dy;
  }
  return out;
}

}  // namespace engine
