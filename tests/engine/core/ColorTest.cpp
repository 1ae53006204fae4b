// Color and Color32: defaults, hex parsing, 8-bit conversion and interpolation.
#include "engine/core/Color.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

// Compares Color, which has float channels, with Color32, which has byte channels, and checks
// parsing, blending and HSV conversion. Equality of Color allows a tiny difference, 0.000001 but
// not 0.001, and the tests on computed colours lean on that. Channels may leave 0..1 in a Color;
// they are clamped when it becomes a Color32.
TEST(Color, ConstructorsAndConstants) {
  EXPECT_EQ(Color(), Color::clear);
  EXPECT_EQ(Color(0.2f, 0.4f, 0.6f).a, 1.0f);
  EXPECT_EQ(Color::gray, Color::grey);
  EXPECT_EQ(Color::white * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_NE(Color::red, Color(0.999f, 0, 0, 1));
  EXPECT_EQ(Color::red, Color(1.000001f, 0, 0, 1));
}

TEST(Color, FromHex) {
  struct Case {
    const char* text;
    std::optional<Color32> want;
  };
  // Six or eight hex digits in either case, with at most one leading #; without alpha digits the
  // colour is opaque. Anything else, even a trailing space, is refused as a whole.
  const Case cases[] = {
      {"#FF8000", Color32{255, 128, 0, 255}},
      {"ff8000", Color32{255, 128, 0, 255}},
      {"#11223344", Color32{0x11, 0x22, 0x33, 0x44}},
      {"#abcdef", Color32{0xAB, 0xCD, 0xEF, 255}},
      {"", std::nullopt},
      {"#", std::nullopt},
      {"#FFF", std::nullopt},
      {"#FF800", std::nullopt},
      {"#GG0000", std::nullopt},
      {"#FF8000 ", std::nullopt},
      {"##FF8000", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<Color> got = Color::FromHex(c.text);
    // Stops the test on a mismatch, so that *c.want below is never read from an empty optional.
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.text;
    if (got) {
      EXPECT_EQ(Color32(*got), *c.want) << c.text;
    }
  }
}

TEST(Color, Color32RoundsClampsAndRoundTrips) {
  // 0.5 * 255 = 127.5 rounds up to 128.
  EXPECT_EQ(Color32(Color(1.5f, -1.0f, 0.5f, 1.0f)), Color32(255, 0, 128, 255));
  // Casting NaN to an integer is undefined in C++, so it is mapped to 0 first.
  EXPECT_EQ(Color32(Color(std::numeric_limits<float>::quiet_NaN(), 0, 0, 0)).r, 0);
  for (int v = 0; v < 256; ++v) {
    auto b = static_cast<std::uint8_t>(v);
    ASSERT_EQ(Color32(Color(Color32(b, b, b, b))), Color32(b, b, b, b));
  }
  // 0.2 * 255 = 51, which is 33 in hex; alpha is written even when opaque.
  EXPECT_EQ(Color(0.2f, 0.4f, 0.6f, 1.0f).ToHex(), "336699FF");
  EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(200, 100, 50, 255), 2.0f), Color32(200, 100, 50, 255));
}

TEST(Color, LerpClamps) {
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 3.0f), Color::white);
  // A factor of 2 runs past the end colour, alpha included.
  EXPECT_EQ(Color::LerpUnclamped(Color::clear, Color::red, 2.0f), Color(2, 0, 0, 2));
}

TEST(Color, HsvRoundTrip) {
  const Color cases[] = {Color::red, Color::cyan, Color(0.3f, 0.6f, 0.2f), Color::gray, Color::black};
  for (const Color& c : cases) {
    float h, s, v;
    Color::RGBToHSV(c, h, s, v);
    // HSV carries no alpha, so the result is compared with an opaque copy. Gray and black have no
    // hue of their own and must still come back.
    EXPECT_EQ(Color::HSVToRGB(h, s, v), Color(c.r, c.g, c.b)) << c;
  }
  // Hue is a fraction of a full turn, with green at one third.
  EXPECT_EQ(Color::HSVToRGB(1.0f / 3.0f, 1, 1), Color::green);
}

}  // namespace
}  // namespace engine
