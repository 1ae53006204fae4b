// StringUtil: trimming, splitting and ASCII + Latin-1 case mapping over UTF-8.
#include "engine/core/StringUtil.h"

#include "engine/core/Utf8.h"

namespace engine {

namespace {

// Implements the StringUtil helpers in two groups. Trim, Split, Join and Replace work on plain
// bytes, while ToUpper and ToLower hand Upper or Lower to MapCase, which decodes one UTF-8
// sequence at a time, maps its code point and encodes it again. No state is kept between calls.
// Trim returns a view into the caller's text, so that text must outlive the result; the other
// helpers return strings of their own.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

char32_t Upper(char32_t c) {
  if (c >= U'a' && c <= U'z') {
    return c - 32;
  }
  // Capitals sit 32 below, as U+00E9 to U+00C9. U+00F7 is the division sign, not a letter, and
  // must stay out of the shift.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {
    return c - 32;
  }
  // The capital of U+00FF lies outside Latin-1; subtracting 32 would give U+00DF, a different
  // letter.
  if (c == 0xFF) {
    return 0x178;
  }
  return c;
}

char32_t Lower(char32_t c) {
  if (c >= U'A' && c <= U'Z') {
    return c + 32;
  }
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
    return c + 32;
  }
  if (c == 0x178) {
    return 0xFF;
  }
  return c;
}

template <typename Map>
std::string MapCase(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    Utf8::Decoded d = Utf8::DecodeAt(text, pos);
    if (d.valid) {
      Utf8::Append(out, map(d.codePoint));
    } else {
      out.append(text.substr(pos, d.length));  // leave bytes we cannot read as they are
    }
    // At least 1 inside the text, even for invalid bytes, so the loop ends.
    pos += d.length;
  }
  return out;
}

}  // namespace

std::string_view StringUtil::Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsSpace(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

std::vector<std::string> StringUtil::Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      // The rest after the last separator, possibly empty: "a," gives "a" and "", and empty text
      // gives one empty part.
      parts.emplace_back(text.substr(start));
      return parts;
    }
    parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string StringUtil::Join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      out.append(separator);
    }
    out.append(parts[i]);
  }
  return out;
}

std::string StringUtil::Replace(std::string_view text, std::string_view from, std::string_view to) {
  // An empty `from` would match at `start` without moving it on, and the loop below would never
  // end.
  if (from.empty()) {
    return std::string(text);
  }
  std::string out;
  std::size_t start = 0;
  for (;;) {
    std::size_t hit = text.find(from, start);
    if (hit == std::string_view::npos) {
      out.append(text.substr(start));
      return out;
    }
    out.append(text.substr(start, hit - start));
    out.append(to);
    // Continues behind the match, so inserted text is not searched again: "aaa" with "aa" to "b"
    // gives "ba".
    start = hit + from.size();
  }
}

std::string StringUtil::ToUpper(std::string_view utf8) { return MapCase(utf8, Upper); }
std::string StringUtil::ToLower(std::string_view utf8) { return MapCase(utf8, Lower); }

}  // namespace engine
