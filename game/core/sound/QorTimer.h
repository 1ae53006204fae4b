// QorTimer: two persistent countdowns held as local dates on the trusted clock and stored in
// preferences ("prizeTime", "rewardedVidsTime") in the 64-bit date form, as decimal text.
#pragma once
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/util/LocalDate.h"

namespace game {

class QorTimer : public engine::Behaviour {
 public:
  LocalDate prizeTime;
  LocalDate rewardedVidsTime;

  static engine::Ref<QorTimer> qorTimer;
  static QorTimer* Instance() { return qorTimer.get(); }

  void SetNewPrizeTime(float mins);
  bool PrizeAvailable() const;
  // Seconds until the prize time; negative once it has passed.
  float GetTimeLeft() const;
  // "h:mm:ss" of the span to the prize time (the hours component only: days are dropped).
  std::string GetTimerString() const;
  void SetNewRewardedAdsTime(float mins);
  bool RewardedAdsAvailable() const;
  std::string GetRATimerString() const;

  // The stored date of `key`; `defaultValue` when absent, "0", not a decimal integer or out of
  // the calendar's range.
  static LocalDate ReadTimestamp(std::string_view key, LocalDate defaultValue);
  static void WriteTimestamp(std::string_view key, LocalDate time);

  // The countdown text of a span of 100-ns ticks: "{hours}:{minutes:D2}:{seconds:D2}".
  static std::string FormatSpan(std::int64_t spanTicks);

  void Awake() override;
};

}  // namespace game
