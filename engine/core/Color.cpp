// Colour parsing, hex output and HSV conversion.
#include "engine/core/Color.h"

#include <cmath>

namespace engine {

namespace {

// Converts colours between text, 8-bit channels, floats and HSV. FromHex builds bytes through
// HexDigit, whose -1 for a bad character rejects the whole string, and then widens them to floats;
// ToHex narrows to Color32 first, so its output carries the clamped and rounded values.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

}  // namespace

std::optional<Color> Color::FromHex(std::string_view hex) {
  if (!hex.empty() && hex.front() == '#') {
    hex.remove_prefix(1);
  }
  if (hex.size() != 6 && hex.size() != 8) {
    return std::nullopt;
  }
  // Alpha starts opaque, so six digits leave it at 255.
  std::uint8_t ch[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexDigit(hex[i]);
    int lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) {
      return std::nullopt;
    }
    ch[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return Color(Color32{ch[0], ch[1], ch[2], ch[3]});
}

std::string Color::ToHex() const {
  static constexpr char digits[] = "0123456789ABCDEF";
  Color32 c(*this);
  std::string out;
  for (std::uint8_t v : {c.r, c.g, c.b, c.a}) {
    out.push_back(digits[v >> 4]);
    out.push_back(digits[v & 0xF]);
  }
  return out;
}

Color Color::HSVToRGB(float h, float s, float v) {
  h = Mathf::Repeat(h, 1.0f) * 6.0f;
  // Rounding in Repeat can yield exactly 1, making h 6; the clamp keeps sector 5 with f = 1, which
  // is still red.
  int sector = Mathf::Clamp(static_cast<int>(std::floor(h)), 0, 5);
  float f = h - static_cast<float>(sector);
  float p = v * (1.0f - s);
  float q = v * (1.0f - s * f);
  float t = v * (1.0f - s * (1.0f - f));
  switch (sector) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
  }
}

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
  float mx = Mathf::Max(Mathf::Max(c.r, c.g), c.b);
  float mn = Mathf::Min(Mathf::Min(c.r, c.g), c.b);
  float d = mx - mn;
  v = mx;
  // Black has no saturation; the test avoids dividing by zero.
  s = mx > 0.0f ? d / mx : 0.0f;
  if (d <= 0.0f) {
    h = 0.0f;
    return;
  }
  float hh;
  if (mx == c.r) {
    hh = (c.g - c.b) / d;
  } else if (mx == c.g) {
    hh = 2.0f + (c.b - c.r) / d;
  } else {
    hh = 4.0f + (c.r - c.g) / d;
  }
  // Hues between magenta and red come out negative: (1, 0, 0.5) gives -0.5 / 6, wrapped to about
  // 0.917.
  h = Mathf::Repeat(hh / 6.0f, 1.0f);
}

}  // namespace engine
