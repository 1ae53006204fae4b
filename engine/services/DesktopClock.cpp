// System clock and the zone offset through localtime_r.
#include "engine/services/DesktopClock.h"

#include <ctime>

namespace engine {

// Reads the system clock in whole microseconds and asks the C library for the zone offset in force
// at the given instant, so summer time follows the date asked about.
UtcTime DesktopClock::UtcNow() const {
  return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

int DesktopClock::LocalOffsetSeconds(UtcTime when) const {
  // Rounding down keeps times before 1970 in their own second: -0.5 s becomes -1, where a plain
  // cast would give 0.
  const auto t = static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(when).time_since_epoch().count());
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff);
}

}  // namespace engine
