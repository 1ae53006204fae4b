/*
 * Turns marked-up text into runs of equal style. ParseRichText walks the text from one '<' to the
 * next; ApplyTag either updates the open-tag State and has the tag skipped, or refuses, and the
 * '<' is then kept as text. StripRichText joins the runs' text, so both agree on what counts as a
 * tag.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <charconv>

namespace engine {

namespace {
struct NamedColor {
  const char* name;
  Color color;
};
const NamedColor kNames[] = {{"black", Color::black},      {"white", Color::white},        {"red", Color::red},
                             {"green", Color(0, 0.5f, 0)}, {"blue", Color::blue},          {"yellow", Color(1, 1, 0)},
                             {"cyan", Color::cyan},        {"magenta", Color::magenta},    {"grey", Color::grey},
                             {"gray", Color::gray},        {"orange", Color(1, 0.65f, 0)}, {"lime", Color::green}};

// Accepts a value bare or in matching quotes, and writes out only on success. Names are matched in
// full and case-sensitively.
bool ParseColor(std::string_view v, Color& out) {
  if (!v.empty() && (v.front() == '"' || v.front() == '\'') && v.size() >= 2 && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  if (!v.empty() && v.front() == '#') {
    std::string_view hex = v.substr(1);
    if (hex.size() == 3 || hex.size() == 4) {  // #rgb and #rgba
      std::string wide;
      // Doubles each digit to reach the long form, so f80 becomes ff8800.
      for (char c : hex) wide += std::string(2, c);
      if (auto c = Color::FromHex(wide)) return out = *c, true;
      return false;
    }
    if (auto c = Color::FromHex(hex)) return out = *c, true;
    return false;
  }
  for (const auto& n : kNames)
    if (v == n.name) return out = n.color, true;
  return false;
}

// Colours and sizes are stacks, so an end tag brings back the enclosing value; bold and italic
// need only a depth. Italic doesn't reach the runs, but its count decides whether an italic end
// tag closes something or stays text.
struct State {
  std::vector<Color> colors;
  std::vector<float> sizes;
  int bold = 0;
  int italic = 0;
};

// Applies the tag at text[pos] (which is '<'); returns its length, or 0 when it is not a tag we know.
std::size_t ApplyTag(std::string_view text, std::size_t pos, State& s) {
  std::size_t end = text.find('>', pos);
  if (end == std::string_view::npos) return 0;
  std::string_view tag = text.substr(pos + 1, end - pos - 1);
  std::size_t len = end - pos + 1;
  if (tag == "b") return ++s.bold, len;
  if (tag == "/b") return s.bold > 0 ? (--s.bold, len) : 0;
  if (tag == "i") return ++s.italic, len;
  if (tag == "/i") return s.italic > 0 ? (--s.italic, len) : 0;
  if (tag == "/color") return s.colors.empty() ? 0 : (s.colors.pop_back(), len);
  if (tag == "/size") return s.sizes.empty() ? 0 : (s.sizes.pop_back(), len);
  if (tag.rfind("color=", 0) == 0) {
    Color c;
    if (!ParseColor(tag.substr(6), c)) return 0;
    s.colors.push_back(c);
    return len;
  }
  if (tag.rfind("size=", 0) == 0) {
    std::string_view v = tag.substr(5);
    float size = 0;
    auto r = std::from_chars(v.data(), v.data() + v.size(), size);
    // The whole value must be a number, so 12px is refused; !(size > 0) also catches NaN.
    if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !(size > 0) || size > 1000) return 0;
    s.sizes.push_back(size);
    return len;
  }
  return 0;
}
}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text) {
  std::vector<TextRun> runs;
  State s;
  // Called just when there is text to add, so back-to-back tags make no runs, and tags that leave
  // the style unchanged don't split one.
  auto current = [&]() -> TextRun& {
    TextRun want;
    want.hasColor = !s.colors.empty();
    if (want.hasColor) want.color = s.colors.back();
    want.size = s.sizes.empty() ? 0 : s.sizes.back();
    want.bold = s.bold > 0;
    if (runs.empty() || runs.back().hasColor != want.hasColor || runs.back().color != want.color ||
        runs.back().size != want.size || runs.back().bold != want.bold)
      runs.push_back(want);
    return runs.back();
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      if (std::size_t n = ApplyTag(text, i, s)) {
        i += n;
        continue;
      }
    }
    // Searching from i + 1 takes a refused '<' as text and keeps the loop moving. For 1<2 the
    // pieces "1" and "<2" land in one run.
    std::size_t next = text.find('<', i + 1);
    if (next == std::string_view::npos) next = text.size();
    current().text.append(text.substr(i, next - i));
    i = next;
  }
  runs.erase(std::remove_if(runs.begin(), runs.end(), [](const TextRun& r) { return r.text.empty(); }), runs.end());
  return runs;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  for (const TextRun& r : ParseRichText(text)) out += r.text;
  return out;
}

}  // namespace engine
