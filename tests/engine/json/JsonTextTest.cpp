// Exact output text: shortest float and double forms, string escaping, invalid UTF-8.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "engine/json/Json.h"

namespace {

using engine::json::Read;
using engine::json::Write;

// Pins the exact characters Write gives for bare floats, doubles and strings, and checks that Read
// accepts them. Tables fix the format at its edges, while a random sweep and two special cases
// check that a float comes back unchanged. Strings are compared byte for byte, including those
// whose input is not valid UTF-8.
TEST(JsonText, FloatsPrintAsShortestRoundTripText) {
  struct Case {
    float value;
    const char* text;
  };
  // Plain digits are used up to 1e20 and down to 1e-6; 1e21 and 1e-7 switch to an exponent.
  // Negative zero is "-0.0" while zero is "0", so the sign survives.
  const Case cases[] = {
      {0.018f, "0.018"},
      {1.0f, "1"},
      {0.1f, "0.1"},
      {2.2f, "2.2"},
      {-0.5f, "-0.5"},
      {0.0f, "0"},
      {-0.0f, "-0.0"},
      {120.0f, "120"},
      {100000.0f, "100000"},
      {16777216.0f, "16777216"},
      {1e20f, "100000000000000000000"},
      {1e21f, "1e+21"},
      {3.4028235e38f, "3.4028235e+38"},
      {1e-6f, "0.000001"},
      {1e-7f, "1e-7"},
      {1.17549435e-38f, "1.1754944e-38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
  };
  for (const Case& c : cases) EXPECT_EQ(Write(c.value), c.text) << c.text;
}

TEST(JsonText, DoublesPrintAsShortestRoundTripText) {
  EXPECT_EQ(Write(0.1), "0.1");
  EXPECT_EQ(Write(1.0 / 3.0), "0.3333333333333333");
  // Widening 0.018f keeps the float's rounding error, and as a double it needs 17 digits. The same
  // value written as a float is just "0.018".
  EXPECT_EQ(Write(static_cast<double>(0.018f)), "0.017999999225139618");
  EXPECT_EQ(Write(1.7976931348623157e308), "1.7976931348623157e+308");
}

// JSON has no spelling for NaN or infinity, so a number takes their place and the text stays
// valid.
TEST(JsonText, NonFiniteNumbersPrintAsZero) {
  EXPECT_EQ(Write(std::numeric_limits<float>::quiet_NaN()), "0");
  EXPECT_EQ(Write(-std::numeric_limits<float>::infinity()), "0");
  EXPECT_EQ(Write(std::numeric_limits<double>::infinity()), "0");
}

TEST(JsonText, RandomFloatsReadBackBitForBit) {
  // The fixed seed gives the same floats on every run, so a failure can be repeated.
  std::mt19937 random(1234);
  int checked = 0;
  while (checked < 20000) {
    const std::uint32_t bits = static_cast<std::uint32_t>(random());
    float value;
    std::memcpy(&value, &bits, sizeof value);
    // NaN and infinity are written as 0 and cannot come back. They are not counted, so the loop
    // still checks 20000 finite values.
    if (!std::isfinite(value)) continue;
    const auto back = Read<float>(Write(value));
    ASSERT_TRUE(back) << Write(value);
    // Compares bytes because == would treat 0.0 and -0.0 as equal.
    EXPECT_EQ(std::memcmp(&*back, &value, sizeof value), 0) << Write(value);
    ++checked;
  }
}

TEST(JsonText, NegativeZeroKeepsItsSign) {
  const auto back = Read<float>(Write(-0.0f));
  ASSERT_TRUE(back);
  EXPECT_TRUE(std::signbit(*back));
}

// Rounding to double and then to float can pick the wrong neighbour at such a midpoint, so the
// text has to be rounded to float once.
TEST(JsonText, FloatWhoseDoubleLiesHalfwayReadsBackExactly) {
  // Parsed as a double first, "7.038531e-26" lands exactly between two floats.
  for (const float value : {7.038531e-26f, -7.038531e-26f}) {
    const auto back = Read<float>(Write(value));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, value);
  }
}

TEST(JsonText, StringsAreEscaped) {
  EXPECT_EQ(Write(std::string("a\"b\\c/d")), R"("a\"b\\c/d")");
  EXPECT_EQ(Write(std::string("\b\f\n\r\t")), R"("\b\f\n\r\t")");
  // The explicit length is needed where a string holds a NUL, as the plain constructor would stop
  // there. Byte 0x7f is not escaped.
  EXPECT_EQ(Write(std::string("\x01\x1f\x7f", 3)), "\"\\u0001\\u001f\x7f\"");
  EXPECT_EQ(Write(std::string("nul\0in", 6)), R"("nul\u0000in")");
  EXPECT_EQ(Read<std::string>(Write(std::string("nul\0in", 6))), std::string("nul\0in", 6));
  EXPECT_EQ(Write(std::string("\xE4\xB8\xAD\xF0\x9F\x98\x80")), "\"\xE4\xB8\xAD\xF0\x9F\x98\x80\"");
}

TEST(JsonText, InvalidUtf8IsReplacedNeverThrown) {
  // The UTF-8 bytes of U+FFFD, the replacement character.
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string input;
    std::string output;
  };
  // A sequence that starts well but is cut short gives one replacement, while bytes that can never
  // form a character give one each: E2 82 yields one, ED A0 80 yields three.
  const Case cases[] = {
      {"a\xFF"
       "b",
       "a" + r + "b"},
      {"\xC3", r},      // truncated two-byte sequence
      {"\xE2\x82", r},  // truncated three-byte sequence: one replacement
      {"\xE2\x82"
       "A",
       r + "A"},
      {"\xC0\xAF", r + r},                  // overlong
      {"\xED\xA0\x80", r + r + r},          // surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      {"\x80\xBF", r + r},                  // stray continuation bytes
      {"\xF0\x9F\x98", r},
  };
  for (const Case& c : cases) {
    const std::string text = Write(c.input);
    EXPECT_EQ(text, "\"" + c.output + "\"");
    EXPECT_TRUE(Read<std::string>(text).has_value());
  }
}

}  // namespace
