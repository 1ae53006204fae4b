#include "game/core/util/LocalDate.h"

#include <chrono>
#include <cmath>
#include <limits>

#include "engine/services/Services.h"

namespace game {

using namespace engine;

namespace {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

bool InRange(std::int64_t ticks) { return ticks >= 0 && ticks <= LocalDate::kMaxTicks; }

std::int64_t TicksOf(UtcTime t) {
  return std::chrono::duration_cast<Ticks>(t.time_since_epoch()).count() + LocalDate::kUnixEpoch;
}

// The local offset in force at a UTC date; dates the system clock cannot hold take today's.
std::int64_t OffsetTicksAtUtc(std::int64_t utcTicks) {
  constexpr std::int64_t kClockSpan = std::numeric_limits<std::int64_t>::max() / 100;  // ns clock, in ticks
  const std::int64_t sinceUnix = utcTicks - LocalDate::kUnixEpoch;
  const UtcTime when = sinceUnix > -kClockSpan && sinceUnix < kClockSpan
                           ? UtcTime(std::chrono::duration_cast<UtcTime::duration>(Ticks(sinceUnix)))
                           : Services::Clock().UtcNow();
  return static_cast<std::int64_t>(Services::Clock().LocalOffsetSeconds(when)) * LocalDate::kTicksPerSecond;
}

// The UTC instant whose local time is `localTicks`. The offset must be the one in force at
// that instant, so each offset near the date (a change lies at most a day away) is tried. A
// local time the clocks go back over names two instants: the later one, so that a date read
// back is never earlier than the one stored. One skipped by the clocks going forward takes
// the offset from before the change.
std::int64_t UtcTicksOfLocal(std::int64_t localTicks) {
  const std::int64_t before = OffsetTicksAtUtc(localTicks - LocalDate::kTicksPerDay);
  const std::int64_t after = OffsetTicksAtUtc(localTicks + LocalDate::kTicksPerDay);
  std::optional<std::int64_t> best;
  for (const std::int64_t offset : {before, after, OffsetTicksAtUtc(localTicks)}) {
    const std::int64_t utc = localTicks - offset;
    if (OffsetTicksAtUtc(utc) == offset && (!best || utc > *best)) best = utc;
  }
  return best ? *best : localTicks - before;
}

}  // namespace

LocalDate LocalDate::Now() { return LocalDate{TicksOf(Services::Clock().LocalNow())}; }

std::optional<LocalDate> LocalDate::FromFileTime(std::int64_t fileTime) {
  if (fileTime < 0 || fileTime > kMaxTicks - kFileTimeEpoch) return std::nullopt;
  const std::int64_t utc = fileTime + kFileTimeEpoch;
  const std::int64_t local = utc + OffsetTicksAtUtc(utc);
  if (!InRange(local)) return std::nullopt;
  return LocalDate{local};
}

std::optional<std::int64_t> LocalDate::ToFileTime() const {
  const std::int64_t utc = UtcTicksOfLocal(ticks);
  if (utc < kFileTimeEpoch || utc > kMaxTicks) return std::nullopt;
  return utc - kFileTimeEpoch;
}

std::int64_t LocalDate::ToBinary() const {
  constexpr std::int64_t kCeiling = std::int64_t{1} << 62;
  std::int64_t utc = UtcTicksOfLocal(ticks);
  if (utc < 0) utc += kCeiling;  // a date just after 0001-01-01 east of UTC wraps, as stored forms do
  const std::uint64_t bits = (static_cast<std::uint64_t>(utc) & (kCeiling - 1)) | (std::uint64_t{1} << 63);
  return static_cast<std::int64_t>(bits);
}

std::optional<LocalDate> LocalDate::FromBinary(std::int64_t value) {
  const std::uint64_t bits = static_cast<std::uint64_t>(value);
  const std::int64_t low = static_cast<std::int64_t>(bits & ((std::uint64_t{1} << 62) - 1));
  if ((bits >> 63) == 0) {
    if (!InRange(low)) return std::nullopt;
    return LocalDate{low};
  }
  std::int64_t utc = low;
  constexpr std::int64_t kCeiling = std::int64_t{1} << 62;
  if (utc > kCeiling - kTicksPerDay) utc -= kCeiling;
  std::int64_t local = utc + OffsetTicksAtUtc(utc);
  if (local < 0) local += kTicksPerDay;  // a time just before 0001-01-01 wraps to that day
  if (!InRange(local)) return std::nullopt;
  return LocalDate{local};
}

std::optional<LocalDate> LocalDate::AddSeconds(double seconds) const {
  const double delta = seconds * static_cast<double>(kTicksPerSecond);
  if (!(std::fabs(delta) <= static_cast<double>(kMaxTicks))) return std::nullopt;  // NaN too
  const std::int64_t result = ticks + static_cast<std::int64_t>(std::llround(delta));
  if (!InRange(result)) return std::nullopt;
  return LocalDate{result};
}

double LocalDate::SecondsUntil(const LocalDate& later) const {
  return static_cast<double>(later.ticks - ticks) / static_cast<double>(kTicksPerSecond);
}

}  // namespace game
