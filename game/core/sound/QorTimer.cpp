/*
 * Keeps two deadlines in memory and in preferences, and answers whether each has passed and how
 * much time is left. Awake loads both and publishes the instance; the setters derive a new
 * deadline from the current time and store it at once, so a later Awake resumes the same
 * countdown. Nothing ticks here: the queries compare a deadline with a fresh LocalDate::Now().
 */
#include "game/core/sound/QorTimer.h"

#include <charconv>
#include <cstdlib>

#include "engine/core/StringUtil.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(QorTimer);

Ref<QorTimer> QorTimer::qorTimer;

void QorTimer::Awake() {
  const LocalDate now = LocalDate::Now();
  // A deadline that was never stored falls back to now, so it counts as already reached.
  prizeTime = ReadTimestamp("prizeTime", now);
  rewardedVidsTime = ReadTimestamp("rewardedVidsTime", now);
  qorTimer = this;
}

LocalDate QorTimer::ReadTimestamp(std::string_view key, LocalDate defaultValue) {
  const std::string stored = PlayerPrefs::GetString(key, "0");
  std::string_view text = StringUtil::Trim(stored);
  // from_chars accepts a leading minus but no plus. Values from WriteTimestamp are negative,
  // because ToBinary sets the top bit.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || value == 0) return defaultValue;
  return LocalDate::FromBinary(value).value_or(defaultValue);
}

void QorTimer::WriteTimestamp(std::string_view key, LocalDate time) {
  PlayerPrefs::SetString(key, std::to_string(time.ToBinary()));
}

namespace {

std::string TwoDigits(std::int64_t v) {
  const std::string digits = std::to_string(v < 0 ? -v : v);
  return (v < 0 ? "-" : "") + (digits.size() < 2 ? "0" + digits : digits);
}

LocalDate MinutesFromNow(float mins) {
  const LocalDate now = LocalDate::Now();
  // A NaN or out-of-range wait falls back to now, so the deadline is due immediately.
  return now.AddSeconds(static_cast<double>(mins) * 60).value_or(now);
}

}  // namespace

std::string QorTimer::FormatSpan(std::int64_t spanTicks) {
  // A span of 90061 seconds is 25 whole hours, and 25 % 24 leaves 1, so the text is "1:01:01".
  // Fractions of a second are cut off.
  const std::int64_t hours = spanTicks / (3600 * LocalDate::kTicksPerSecond) % 24;
  const std::int64_t minutes = spanTicks / (60 * LocalDate::kTicksPerSecond) % 60;
  const std::int64_t seconds = spanTicks / LocalDate::kTicksPerSecond % 60;
  return std::to_string(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

void QorTimer::SetNewPrizeTime(float mins) {
  prizeTime = MinutesFromNow(mins);
  WriteTimestamp("prizeTime", prizeTime);
}

bool QorTimer::PrizeAvailable() const { return LocalDate::Now().SecondsUntil(prizeTime) <= 0; }

float QorTimer::GetTimeLeft() const { return static_cast<float>(LocalDate::Now().SecondsUntil(prizeTime)); }

std::string QorTimer::GetTimerString() const { return FormatSpan(prizeTime.ticks - LocalDate::Now().ticks); }

void QorTimer::SetNewRewardedAdsTime(float mins) {
  rewardedVidsTime = MinutesFromNow(mins);
  WriteTimestamp("rewardedVidsTime", rewardedVidsTime);
}

bool QorTimer::RewardedAdsAvailable() const { return LocalDate::Now().SecondsUntil(rewardedVidsTime) <= 0; }

std::string QorTimer::GetRATimerString() const { return FormatSpan(rewardedVidsTime.ticks - LocalDate::Now().ticks); }

}  // namespace game
