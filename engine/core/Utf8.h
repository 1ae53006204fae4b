// UTF-8 text helpers that never split a sequence. Invalid input is read one maximal invalid
// subpart at a time, each standing for one U+FFFD (the Unicode-recommended practice).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class Utf8 {
 public:
  static constexpr char32_t Replacement = 0xFFFD;

  struct Decoded {
    char32_t codePoint = Replacement;
    std::size_t length = 0;  // bytes consumed, at least 1 unless at the end
    bool valid = false;
  };
  // The sequence starting at byte `pos` (pos < text.size()).
  static Decoded DecodeAt(std::string_view text, std::size_t pos);

  static bool IsValid(std::string_view text);
  // Characters, counting each invalid subpart as one.
  static std::size_t CodePointCount(std::string_view text);
  // The first maxChars characters, whole sequences only.
  static std::string Truncate(std::string_view text, std::size_t maxChars);
  // Invalid subparts replaced by U+FFFD; valid text comes back unchanged.
  static std::string Sanitize(std::string_view text);
  static std::u32string Decode(std::string_view text);
  // Surrogates and values above U+10FFFF encode as U+FFFD.
  static std::string Encode(char32_t codePoint);
  static std::string Encode(std::u32string_view codePoints);
  static void Append(std::string& out, char32_t codePoint);
};

}  // namespace engine
