// Utf8: counting, truncating and sanitising over valid and broken byte sequences.
#include "engine/core/Utf8.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Feeds small tables of byte strings, well formed and broken, through the UTF-8 helpers and
// compares exact results. Well-formed text must come through unchanged, while a broken piece
// counts as one character and turns into one U+FFFD, whose three bytes this constant holds. The
// sanitising cases tie two functions together: text is valid exactly when sanitising leaves it as
// it was.
const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf8, CountsCharactersNotBytes) {
  struct Case {
    std::string text;
    std::size_t count;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"caf\xC3\xA9", 4},               // é: 2 bytes
      {"\xE5\x90\x8D\xE5\xAD\x97", 2},  // 名字: 3 bytes each
      {"\xF0\x9F\x98\x80!", 2},         // emoji: 4 bytes
      {"a\x80"
       "b",
       3},              // a lone continuation counts as one
      {"\xE5\x90", 1},  // a cut-off sequence counts as one
      {std::string("a\0b", 3), 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8::CodePointCount(c.text), c.count) << c.text;
  }
}

TEST(Utf8, TruncateNeverSplitsASequence) {
  struct Case {
    std::string text;
    std::size_t max;
    std::string want;
  };
  // The limit counts code points, not bytes: a limit of 2 on "a", emoji, "b" keeps five bytes, 1 +
  // 4.
  const Case cases[] = {
      {"hello", 3, "hel"},
      {"hello", 10, "hello"},
      {"hello", 0, ""},
      {"\xE5\x90\x8D\xE5\xAD\x97\xE5\xA5\xBD", 2, "\xE5\x90\x8D\xE5\xAD\x97"},
      {"a\xF0\x9F\x98\x80"
       "b",
       2, "a\xF0\x9F\x98\x80"},
      {"a\xF0\x9F\x98\x80"
       "b",
       1, "a"},
      {"\xC3\xA9\xC3", 1, "\xC3\xA9"},
  };
  for (const Case& c : cases) {
    std::string got = Utf8::Truncate(c.text, c.max);
    EXPECT_EQ(got, c.want) << c.text << " / " << c.max;
  }
}

TEST(Utf8, SanitizeReplacesEachMaximalInvalidSubpart) {
  struct Case {
    const char* name;
    std::string text;
    std::string want;
  };
  // E0 80 AF gives three replacements because 80 cannot follow E0, so no two bytes form the start
  // of a sequence. F0 9F 98 before "z" gives one, since those three bytes are a proper but
  // unfinished start.
  const Case cases[] = {
      {"valid", "ok \xE5\x90\x8D", "ok \xE5\x90\x8D"},
      {"lone continuation", "a\x80z", "a" + kFffd + "z"},
      {"overlong slash", "\xC0\xAF", kFffd + kFffd},
      {"overlong three bytes", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
      {"surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
      {"above U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
      {"never valid bytes", "\xF5\xFF", kFffd + kFffd},
      {"cut-off at the end", "ab\xE5\x90", "ab" + kFffd},
      {"cut-off before ascii", "\xF0\x9F\x98z", kFffd + "z"},
      {"highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    std::string got = Utf8::Sanitize(c.text);
    EXPECT_EQ(got, c.want) << c.name;
    EXPECT_TRUE(Utf8::IsValid(got)) << c.name;
    EXPECT_EQ(Utf8::IsValid(c.text), got == c.text) << c.name;
  }
}

TEST(Utf8, DecodeAndEncodeRoundTrip) {
  // The closing 0 shows that a zero code point is data, encoded as one byte, and does not end the
  // text.
  const std::u32string cps = {U'A', 0xE9, 0x540D, 0x1F600, 0x10FFFF, 0};
  std::string bytes = Utf8::Encode(cps);
  EXPECT_EQ(bytes.size(), 1u + 2u + 3u + 4u + 4u + 1u);
  EXPECT_EQ(Utf8::Decode(bytes), cps);
  // Surrogates and values above 0x10FFFF have no UTF-8 form.
  EXPECT_EQ(Utf8::Encode(char32_t{0xD800}), kFffd);
  EXPECT_EQ(Utf8::Encode(char32_t{0x110000}), kFffd);
  // The literal is split because "\xFFb" would be read as one hex escape.
  EXPECT_EQ(Utf8::Decode("a\xFF"
                         "b"),
            (std::u32string{U'a', 0xFFFD, U'b'}));
}

}  // namespace
}  // namespace engine
