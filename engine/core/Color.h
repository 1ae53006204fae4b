// Linear float colour (r, g, b, a) and its 8-bit form Color32.
#pragma once

#include "engine/core/Mathf.h"
#include "engine/core/Vector4.h"

#include <cassert>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Holds colours as four floats for arithmetic and as four bytes for compact storage, with implicit
// conversion both ways. Float channels are not limited to [0, 1], so sums and products may leave
// that range; clamping happens only on the way to Color32, in ToByte. Each type needs the other,
// so Color32 is declared first and the constructor taking it is defined once its fields are known.
struct Color32;

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  // Default is transparent black, whereas the three-channel constructor sets alpha to 1.
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_) : r(r_), g(g_), b(b_), a(1.0f) {}
  constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr Color(const Color32& c);
  constexpr explicit Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
  constexpr explicit operator Vector4() const { return {r, g, b, a}; }

  // Only declared here, since a constexpr object of Color needs the complete type; the values
  // follow below both structs.
  static const Color white, black, red, green, blue, yellow, cyan, magenta, gray, grey, clear;

  constexpr float& operator[](int i) {
    assert(i >= 0 && i < 4);
    return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a));
  }
  constexpr float operator[](int i) const {
    assert(i >= 0 && i < 4);
    return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a));
  }

  constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Alpha is scaled too: white * 0.5 is half transparent, not just darker.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
  friend constexpr Color operator*(float s, const Color& c) { return c * s; }
  constexpr Color& operator+=(const Color& o) { return *this = *this + o; }
  constexpr Color& operator-=(const Color& o) { return *this = *this - o; }
  constexpr Color& operator*=(float s) { return *this = *this * s; }

  // Approximate, as vectors: squared distance of the four channels below 1e-10.
  constexpr bool operator==(const Color& o) const {
    Color d = *this - o;
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
  }
  constexpr bool operator!=(const Color& o) const { return !(*this == o); }

  static constexpr Color Lerp(const Color& a, const Color& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  // With t outside [0, 1] this extrapolates, and alpha is blended like the other channels.
  static constexpr Color LerpUnclamped(const Color& a, const Color& b, float t) { return a + (b - a) * t; }

  // The weights sum to 1, so a grey keeps its own value; alpha plays no part.
  constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  // Can exceed 1 for bright colours, as nothing is clamped here.
  constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

  // "#RRGGBB" or "#RRGGBBAA" (the '#' optional); anything else gives no value.
  static std::optional<Color> FromHex(std::string_view hex);
  // "RRGGBBAA", upper case, each channel clamped and rounded to 8 bits.
  std::string ToHex() const;

  // Hue, saturation and value all in [0, 1].
  static Color HSVToRGB(float h, float s, float v);
  static void RGBToHSV(const Color& c, float& h, float& s, float& v);
};

// Compares exactly, unlike Color, because bytes carry no rounding noise.
struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  // Each channel clamped to [0, 1] and rounded to the nearest of 256 steps.
  constexpr Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

  constexpr bool operator==(const Color32& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  constexpr bool operator!=(const Color32& o) const { return !(*this == o); }

  static constexpr Color32 Lerp(const Color32& a, const Color32& b, float t) {
    t = Mathf::Clamp01(t);
    auto mix = [t](std::uint8_t p, std::uint8_t q) {
      // The arithmetic is done in float so a falling channel can go below zero in the difference.
      // The cast drops the fraction: 0 to 255 at t = 0.5 gives 127.5, stored as 127.
      return static_cast<std::uint8_t>(static_cast<float>(p) + (static_cast<float>(q) - p) * t);
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
  }

 private:
  static constexpr std::uint8_t ToByte(float f) {
    // NaN fails both comparisons and lands on 0.
    float c = f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f;
    // Adding 0.5 before the truncating cast rounds to nearest: 0.5 becomes 128. The clamp above
    // keeps the sum below 256, so the cast always fits a byte.
    return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
  }
};

// Dividing by 255 rather than 256 maps 255 to exactly 1, and a byte survives the trip to float and
// back through ToByte.
constexpr Color::Color(const Color32& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
// The warm yellow (1, 0.92, 0.016) that authored colours were tuned against, not pure (1, 1, 0).
inline constexpr Color Color::yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

std::ostream& operator<<(std::ostream& os, const Color& v);

}  // namespace engine
