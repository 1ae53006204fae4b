// Civil-time conversions of the clock service.
#include "engine/services/TrustedClock.h"

#include <algorithm>
#include <cstdio>

namespace engine {

UtcTime UtcFromCivil(const CivilTime& c) {
  using namespace std::chrono;
  // Months out of range roll into years first; days, hours... then add up linearly.
  const int months0 = c.month - 1;
  // Division truncates toward zero, so negative months need their own floor formula. Month 0 gives
  // months0 -1, a carry of -1 and month 12 of the year before.
  const int yearCarry = months0 >= 0 ? months0 / 12 : -((11 - months0) / 12);
  const int month = months0 - yearCarry * 12 + 1;
  const year_month_day ymd{year{c.year + yearCarry}, std::chrono::month{static_cast<unsigned>(month)},
                           std::chrono::day{1}};
  // Counting days from the first of the month lets 31 April land on 1 May and day 0 on the last
  // day of the previous month.
  sys_days days = sys_days{ymd} + std::chrono::days{c.day - 1};
  return time_point_cast<microseconds>(days) + hours{c.hour} + minutes{c.minute} + seconds{c.second} +
         milliseconds{c.millisecond};
}

CivilTime CivilFromUtc(UtcTime t) {
  using namespace std::chrono;
  static const UtcTime kFirst = UtcFromCivil({0, 1, 1});
  static const UtcTime kLast = UtcFromCivil({10000, 1, 1}) - milliseconds{1};
  // floor, not a truncating cast, keeps times before 1970 correct: one microsecond before the
  // epoch becomes 23:59:59.999 on 31 December 1969. It also leaves the rest below within 0 to just
  // under 24 hours.
  const auto ms = floor<milliseconds>(std::clamp(t, kFirst, kLast));
  const sys_days days = floor<std::chrono::days>(ms);
  const year_month_day ymd{days};
  auto rest = ms - days;
  CivilTime c;
  c.year = static_cast<int>(ymd.year());
  c.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  c.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  c.hour = static_cast<int>(duration_cast<hours>(rest).count());
  rest -= hours{c.hour};
  c.minute = static_cast<int>(duration_cast<minutes>(rest).count());
  rest -= minutes{c.minute};
  c.second = static_cast<int>(duration_cast<seconds>(rest).count());
  rest -= seconds{c.second};
  c.millisecond = static_cast<int>(rest.count());
  return c;
}

std::string FormatUtcIso8601(UtcTime t) {
  const CivilTime c = CivilFromUtc(t);
  char buf[40];
  // Milliseconds are dropped, not rounded; the clamp in CivilFromUtc keeps the year within four
  // digits.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", c.year, c.month, c.day, c.hour, c.minute, c.second);
  return buf;
}

}  // namespace engine
