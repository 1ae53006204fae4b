// UTF-8 decoding by the well-formed byte ranges of Unicode's table 3-7.
#include "engine/core/Utf8.h"

namespace engine {

// Decodes and encodes UTF-8, with DecodeAt and Append doing the work for the rest. The reading
// helpers walk the text by adding DecodeAt's length to their position, and differ only in what
// they do with the result: count it, copy it, replace it or stop. An invalid subpart still has a
// length of at least 1, so these walks advance; at or past the end the length is 0, which is why
// each loop tests the position first. Encode builds its strings through Append.
Utf8::Decoded Utf8::DecodeAt(std::string_view text, std::size_t pos) {
  Decoded d;
  if (pos >= text.size()) {
    return d;
  }
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    return {b0, 1, true};
  }
  std::size_t need;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) {
      lo = 0xA0;  // no overlong forms
    } else if (b0 == 0xED) {
      hi = 0x9F;  // no surrogates
    }
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) {
      lo = 0x90;
    } else if (b0 == 0xF4) {
      hi = 0x8F;  // nothing above U+10FFFF
    }
  } else {
    // A stray continuation byte, 0xC0, 0xC1 or anything above 0xF4 cannot start a sequence, so it
    // is consumed alone.
    d.length = 1;
    return d;
  }
  std::size_t i = 1;
  for (; i <= need; ++i) {
    if (pos + i >= text.size()) {
      break;
    }
    unsigned char b = byte(pos + i);
    // Only the second byte has a narrowed range; later ones take the full 0x80..0xBF.
    unsigned char min = i == 1 ? lo : 0x80;
    unsigned char max = i == 1 ? hi : 0xBF;
    if (b < min || b > max) {
      break;
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  // True only after a break. For E2 82 41 the loop stops at i = 2, so two bytes are consumed and
  // 41 is decoded on its own next.
  if (i <= need) {
    d.length = i;  // the lead byte and the continuation bytes that were still possible
    return d;
  }
  return {cp, need + 1, true};
}

bool Utf8::IsValid(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    Decoded d = DecodeAt(text, pos);
    if (!d.valid) {
      return false;
    }
    pos += d.length;
  }
  return true;
}

std::size_t Utf8::CodePointCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) {
    pos += DecodeAt(text, pos).length;
  }
  return count;
}

std::string Utf8::Truncate(std::string_view text, std::size_t maxChars) {
  std::size_t pos = 0;
  for (std::size_t n = 0; n < maxChars && pos < text.size(); ++n) {
    pos += DecodeAt(text, pos).length;
  }
  return std::string(text.substr(0, pos));
}

std::string Utf8::Sanitize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    Decoded d = DecodeAt(text, pos);
    if (d.valid) {
      out.append(text.substr(pos, d.length));
    } else {
      // U+FFFD takes three bytes, so the output can outgrow the reserved size.
      Append(out, Replacement);
    }
    pos += d.length;
  }
  return out;
}

std::u32string Utf8::Decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    Decoded d = DecodeAt(text, pos);
    // No check of `valid` is needed: an invalid result carries Replacement as its code point.
    out.push_back(d.codePoint);
    pos += d.length;
  }
  return out;
}

void Utf8::Append(std::string& out, char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
    cp = Replacement;
  }
  auto put = [&out](char32_t v) { out.push_back(static_cast<char>(static_cast<unsigned char>(v))); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    // U+00E9 becomes C3 A9: the top bits 0x3 go in the lead byte, the low six bits 0x29 in the
    // second.
    put(0xC0 | (cp >> 6));
    put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    put(0xE0 | (cp >> 12));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | (cp >> 18));
    put(0x80 | ((cp >> 12) & 0x3F));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
}

std::string Utf8::Encode(char32_t codePoint) {
  std::string out;
  Append(out, codePoint);
  return out;
}

std::string Utf8::Encode(std::u32string_view codePoints) {
  std::string out;
  // A lower bound, exact for pure ASCII; other characters take two to four bytes.
  out.reserve(codePoints.size());
  for (char32_t cp : codePoints) {
    Append(out, cp);
  }
  return out;
}

}  // namespace engine
