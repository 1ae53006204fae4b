// Mathf::PerlinNoise: classic 2D gradient noise over a fixed, self-generated permutation.
#include "engine/core/Mathf.h"

#include <array>
#include <cstdint>

namespace engine {

namespace {

// A fixed shuffle of 0..255 made at compile time, so every build gives the same noise.
constexpr std::array<std::uint8_t, 256> MakePermutation() {
  std::array<std::uint8_t, 256> p{};
  for (int i = 0; i < 256; ++i) {
    p[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  }
  // Start value and multipliers fix the shuffle, so changing any of them changes the noise
  // everywhere.
  std::uint64_t s = 0x6D61727277666C6CULL;
  // Fisher-Yates from the top down: each step only swaps two entries, so every value 0..255 stays
  // present once. The index comes from the high bits, since the low bits of such a generator
  // repeat after short periods.
  for (int i = 255; i > 0; --i) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    auto j = static_cast<std::size_t>((s >> 33) % static_cast<std::uint64_t>(i + 1));
    std::uint8_t t = p[static_cast<std::size_t>(i)];
    p[static_cast<std::size_t>(i)] = p[j];
    p[j] = t;
  }
  return p;
}

constexpr std::array<std::uint8_t, 256> kPerm = MakePermutation();

constexpr double kGrad[8][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1, with zero first and second derivatives at both ends, so
// neighbouring cells join without creases.
double Fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

// Dot product of the corner's gradient with the offset from that corner. Callers pass xi + 1 and
// yi + 1, which can be 256; the masks wrap that to 0, so the pattern repeats every 256 units.
double Corner(int xi, int yi, double dx, double dy) {
  int h = kPerm[static_cast<std::size_t>((kPerm[static_cast<std::size_t>(xi & 255)] + yi) & 255)] & 7;
  return kGrad[h][0] * dx + kGrad[h][1] * dy;
}

// Lattice cell index wrapped to 0..255 without overflowing for large coordinates.
int Cell(double floored) {
  // fmod keeps the sign of its input: -1 stays -1 and becomes 255 below. Wrapping before the cast
  // matters because converting an out-of-range double to int is undefined.
  double r = std::fmod(floored, 256.0);
  if (r < 0.0) {
    r += 256.0;
  }
  return static_cast<int>(r) & 255;
}

}  // namespace

float Mathf::PerlinNoise(float x, float y) {
  // Infinity and NaN have no cell, so they get the middle value.
  if (!std::isfinite(x) || !std::isfinite(y)) {
    return 0.5f;
  }
  double fx = std::floor(static_cast<double>(x));
  double fy = std::floor(static_cast<double>(y));
  int xi = Cell(fx);
  int yi = Cell(fy);
  double dx = x - fx;
  double dy = y - fy;
  double u = Fade(dx);
  double v = Fade(dy);
  double n00 = Corner(xi, yi, dx, dy);
  double n10 = Corner(xi + 1, yi, dx - 1.0, dy);
  double n01 = Corner(xi, yi + 1, dx, dy - 1.0);
  double n11 = Corner(xi + 1, yi + 1, dx - 1.0, dy - 1.0);
  double nx0 = n00 + (n10 - n00) * u;
  double nx1 = n01 + (n11 - n01) * u;
  double n = nx0 + (nx1 - nx0) * v;
  // Moves the noise from around 0 to around 0.5. At whole-number coordinates the offset is zero,
  // so the result there is exactly 0.5.
  return Clamp01(static_cast<float>(0.5 + 0.5 * n));
}

}  // namespace engine
