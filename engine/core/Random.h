// The one engine-wide random generator: xoshiro128** seeded through splitmix64, so a seed gives
// the same sequence on every platform and library. Tests can queue the draws to come.
// Main thread only (the frame loop's thread), like everything that must stay deterministic.
#pragma once

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

#include <cstdint>
#include <vector>

namespace engine {

class Random {
 public:
  struct State {
    std::uint32_t s[4] = {};
    bool operator==(const State& o) const = default;
  };

  static void InitState(std::uint64_t seed);
  static State GetState();
  static void SetState(const State& state);

  // In [0, 1], both ends included.
  static float value();
  // In [min(a, b), max(a, b)], both ends included.
  static float Range(float a, float b);
  // Over [a, b); a == b gives a; with b < a, over (b, a].
  static int Range(int a, int b);
  // Range(0, 2.5f) and other mixes with a floating value take the float form.
  template <typename A, typename B>
  requires MixedFloatArgs<A, B>
  static float Range(A a, B b) { return Range(static_cast<float>(a), static_cast<float>(b)); }

  static Vector2 insideUnitCircle();
  static Vector3 insideUnitSphere();
  static Vector3 onUnitSphere();
  // Uniformly distributed over all rotations.
  static Quaternion rotation();

  // The next draws take these values (each clamped to [0, 1]) instead of the generator's:
  // a float Range maps v to a + (b - a) * v, an int Range to a + floor(v * (b - a)) kept
  // inside the range. Vector and rotation draws take two or three values each.
  static void Script(std::vector<float> values);
  static void ClearScript();
  static std::size_t ScriptedRemaining();

  // The raw 32-bit output; never consumes scripted values.
  static std::uint32_t NextUInt();
};

}  // namespace engine
