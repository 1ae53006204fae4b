// LocalDate: a local wall-clock date as 100-ns ticks since 0001-01-01, on the trusted clock of
// engine/services, with the two stored forms the game uses: file times (100-ns units since
// 1601-01-01 UTC) and the 64-bit binary form whose top bits give the kind of the date.
#pragma once
#include <cstdint>
#include <optional>

namespace game {

struct LocalDate {
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerDay = kTicksPerSecond * 86'400;
  static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;     // 9999-12-31 23:59:59.9999999
  static constexpr std::int64_t kFileTimeEpoch = 504'911'232'000'000'000;  // 1601-01-01 in ticks
  static constexpr std::int64_t kUnixEpoch = 621'355'968'000'000'000;      // 1970-01-01 in ticks

  std::int64_t ticks = 0;

  // Now on the trusted clock, in local time.
  static LocalDate Now();
  // None when the value lies outside 0001..9999 once converted.
  static std::optional<LocalDate> FromFileTime(std::int64_t fileTime);
  std::optional<std::int64_t> ToFileTime() const;
  // Top bits 10 and the UTC ticks in the low 62 bits.
  std::int64_t ToBinary() const;
  // Top bit set: UTC ticks turned into local time; otherwise the ticks as they are. None when
  // out of range.
  static std::optional<LocalDate> FromBinary(std::int64_t value);

  // None when the result leaves the calendar's range.
  std::optional<LocalDate> AddSeconds(double seconds) const;
  // From this date to `later`, in seconds (negative when `later` is earlier).
  double SecondsUntil(const LocalDate& later) const;

  auto operator<=>(const LocalDate&) const = default;
};

}  // namespace game
