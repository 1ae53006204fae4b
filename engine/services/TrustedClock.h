// TrustedClock: the current date and time for news ages, countdowns and stored dates.
//
// Contract:
// - UtcNow() is UTC wall time; LocalOffsetSeconds(t) is local time minus UTC at t (east > 0).
// - The desktop clock reads the system clock (there is no independent time source here); the
//   recording clock returns what the test set and moves only when told.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

namespace engine {

// Microseconds reach back past 1601 (the file-time epoch), which nanoseconds cannot.
using UtcTime = std::chrono::sys_time<std::chrono::microseconds>;

struct CivilTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// Calendar fields <-> time points, proleptic Gregorian, UTC. Out-of-range fields roll over;
// CivilFromUtc clamps to the years 0..9999.
UtcTime UtcFromCivil(const CivilTime& c);
CivilTime CivilFromUtc(UtcTime t);
// "2024-03-05T14:07:09Z" (seconds resolution).
std::string FormatUtcIso8601(UtcTime t);

class TrustedClock {
 public:
  virtual ~TrustedClock() = default;
  virtual UtcTime UtcNow() const = 0;
  virtual int LocalOffsetSeconds(UtcTime when) const = 0;
  // Local wall time expressed on the UTC axis (UtcNow plus the local offset).
  UtcTime LocalNow() const {
    const UtcTime now = UtcNow();
    return now + std::chrono::seconds(LocalOffsetSeconds(now));
  }
};

}  // namespace engine
