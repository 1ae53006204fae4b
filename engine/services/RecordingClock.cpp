// The injected clock of tests.
#include "engine/services/RecordingClock.h"

#include <cmath>

namespace engine {

// Holds a time for tests that moves only on request.
RecordingClock::RecordingClock() : now_(UtcFromCivil({2024, 1, 1})) {}

RecordingClock::RecordingClock(UtcTime now, int localOffsetSeconds) : now_(now), offset_(localOffsetSeconds) {}

void RecordingClock::AdvanceSeconds(double seconds) {
  // NaN, infinity and steps beyond 1e12 seconds are ignored; 1e12 seconds is 1e18 microseconds,
  // which still fits 64 bits.
  if (!std::isfinite(seconds) || std::abs(seconds) > 1e12) return;
  now_ += std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::duration<double>(seconds));
}

}  // namespace engine
