// The engine-wide xoshiro128** generator and its scripted override for tests.
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/hooks/FrameHooks.h"

namespace engine {

namespace {

// Advances `x` as well as returning a mixed value, so repeated calls on the same variable give a
// sequence.
constexpr std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Two 64-bit outputs fill the four state words, which spreads neighbouring seeds such as 0 and 1
// into unrelated states.
constexpr Random::State Seeded(std::uint64_t seed) {
  std::uint64_t x = seed;
  std::uint64_t a = SplitMix64(x);
  std::uint64_t b = SplitMix64(x);
  Random::State st;
  st.s[0] = static_cast<std::uint32_t>(a);
  st.s[1] = static_cast<std::uint32_t>(a >> 32);
  st.s[2] = static_cast<std::uint32_t>(b);
  st.s[3] = static_cast<std::uint32_t>(b >> 32);
  if ((st.s[0] | st.s[1] | st.s[2] | st.s[3]) == 0) {
    st.s[0] = 1;  // the all-zero state is a fixed point
  }
  return st;
}

// `k` must be 1..31, because 0 would shift by 32, which is undefined. Callers here use 7 and 11.
constexpr std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

constexpr double kTwoPi = 6.283185307179586476925;

// Until InitState or SetState is called, each run gives the sequence of seed 0. Neither this state
// nor the script queue has a lock, so calls must not overlap between threads.
Random::State g_state = Seeded(0);
std::deque<float> g_script;

// Takes the oldest scripted value. When it succeeds the generator does not advance; when the queue
// is empty `v` is left alone.
bool PopScripted(float& v) {
  if (g_script.empty()) {
    return false;
  }
  v = g_script.front();
  g_script.pop_front();
  return true;
}

// 24 random bits over [0, 1] inclusive, or the next scripted value.
float Unit() {
  float v = 0.0f;
  if (PopScripted(v)) {
    return v;
  }
  // A float holds 24 bits exactly, so the low 8 are dropped. Dividing by 2^24 - 1 rather than 2^24
  // is what makes 1 reachable.
  return static_cast<float>(Random::NextUInt() >> 8) * (1.0f / 16777215.0f);
}

}  // namespace

// Reads the generator directly and never uses scripted values.
std::uint32_t Random::NextUInt() {
  std::uint32_t* s = g_state.s;
  std::uint32_t result = Rotl(s[1] * 5u, 7) * 9u;
  // Saved before s[1] changes. The updates below each read words already altered by the earlier
  // ones, so their order is part of the sequence.
  std::uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

// Leaves queued script values in place, and those are still served first.
void Random::InitState(std::uint64_t seed) { g_state = Seeded(seed); }

// A copy of the generator words only; pending scripted values are not part of it.
Random::State Random::GetState() { return g_state; }

void Random::SetState(const State& state) {
  g_state = state;
  // An all-zero state would return 0 forever.
  if ((g_state.s[0] | g_state.s[1] | g_state.s[2] | g_state.s[3]) == 0) {
    g_state.s[0] = 1;
  }
}

float Random::value() { return Unit(); }

float Random::Range(float a, float b) {
  float v = Unit();
  if (v == 1.0f) {
    return b;  // exact end point, free of rounding
  }
  return a + (b - a) * v;
}

int Random::Range(int a, int b) {
  // An empty range uses up neither a random number nor a scripted value.
  if (a == b) {
    return a;
  }
  // 64 bits, because the distance between two ints can exceed the range of int.
  std::int64_t lo = a;
  std::int64_t hi = b;
  float v = 0.0f;
  if (PopScripted(v)) {
    // Range(0, 10) with 0.5 gives 5; with 1.0 it gives 10, which the next line brings back to 9.
    std::int64_t r = lo + static_cast<std::int64_t>(std::floor(static_cast<double>(v) * static_cast<double>(hi - lo)));
    // Keep the open end out: [a, b - 1] going up, [b + 1, a] going down.
    r = lo < hi ? std::min(std::max(r, lo), hi - 1) : std::max(std::min(r, lo), hi + 1);
    return static_cast<int>(r);
  }
  // Multiply-shift maps 32 random bits onto the span without a modulo.
  std::uint64_t span = static_cast<std::uint64_t>(lo < hi ? hi - lo : lo - hi);
  // For a span of 6, the draw 0x80000000 gives offset 3. The offset stays below the span, so `b`
  // is never returned.
  auto offset = static_cast<std::int64_t>((static_cast<std::uint64_t>(NextUInt()) * span) >> 32);
  return static_cast<int>(lo < hi ? lo + offset : lo - offset);
}

Vector2 Random::insideUnitCircle() {
  // The angle is drawn before the radius, so scripted values must come in that order.
  double angle = Unit() * kTwoPi;
  // The square root spreads points evenly by area: a draw of 0.25 gives radius 0.5, and that inner
  // circle holds a quarter of the disc.
  double r = std::sqrt(static_cast<double>(Unit()));
  return {static_cast<float>(r * std::cos(angle)), static_cast<float>(r * std::sin(angle))};
}

Vector3 Random::onUnitSphere() {
  // Slices of equal height on a sphere have equal area, so an even z and an even angle cover the
  // surface evenly. Draws z first, then the angle.
  double z = 2.0 * Unit() - 1.0;
  double phi = Unit() * kTwoPi;
  double r = std::sqrt(std::max(0.0, 1.0 - z * z));
  return {static_cast<float>(r * std::cos(phi)), static_cast<float>(r * std::sin(phi)), static_cast<float>(z)};
}

Vector3 Random::insideUnitSphere() {
  Vector3 dir = onUnitSphere();
  // Volume grows with the cube of the radius, hence the cube root: 0.125 gives 0.5. This is the
  // third draw, after the two for the direction.
  return dir * static_cast<float>(std::cbrt(static_cast<double>(Unit())));
}

// Evenly distributed over all rotations from three draws. The squares of `a` and `b` sum to 1, so
// normalizing only removes rounding error.
Quaternion Random::rotation() {
  double u1 = Unit();
  double u2 = Unit() * kTwoPi;
  double u3 = Unit() * kTwoPi;
  double a = std::sqrt(1.0 - u1);
  double b = std::sqrt(u1);
  return Quaternion(static_cast<float>(a * std::sin(u2)), static_cast<float>(a * std::cos(u2)),
                    static_cast<float>(b * std::sin(u3)), static_cast<float>(b * std::cos(u3)))
      .normalized();
}

void Random::Script(std::vector<float> values) {
  for (float v : values) {
    // Adds to whatever is still queued. NaN becomes 0 and the rest is clamped, so scripted values
    // stay within the [0, 1] that Unit promises.
    g_script.push_back(std::isnan(v) ? 0.0f : Mathf::Clamp01(v));
  }
}

void Random::ClearScript() { g_script.clear(); }

namespace {
// Values scripted by one test world must not feed the next (the seed comes with each boot).
[[maybe_unused]] const bool reset = FrameHooks::OnReset("random", [] { Random::ClearScript(); });
}  // namespace

// Lets a test check that the code under test drew as many values as it scripted.
std::size_t Random::ScriptedRemaining() { return g_script.size(); }

}  // namespace engine
