// Local dates in a zone with daylight saving: the stored forms keep the instant on either side
// of a change of the local offset.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/services/Services.h"
#include "engine/services/TrustedClock.h"
#include "game/core/util/LocalDate.h"

namespace game {
namespace {

using namespace engine;
using std::chrono::minutes;

// A clock in a zone whose offset changes once, at `change`.
class DaylightClock final : public TrustedClock {
 public:
  DaylightClock(UtcTime now, UtcTime change, int before, int after)
      : now_(now), change_(change), before_(before), after_(after) {}
  UtcTime UtcNow() const override { return now_; }
  int LocalOffsetSeconds(UtcTime when) const override { return when < change_ ? before_ : after_; }

 private:
  UtcTime now_, change_;
  int before_, after_;
};

std::int64_t FileTimeOf(UtcTime t) {
  return std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(
             t.time_since_epoch())
             .count() +
         LocalDate::kUnixEpoch - LocalDate::kFileTimeEpoch;
}

class LocalDateTest : public ::testing::Test {
 protected:
  void TearDown() override { Services::UseClock(nullptr); }
  void Zone(UtcTime change, int before, int after) {
    Services::UseClock(std::make_shared<DaylightClock>(change, change, before, after));
  }
};

// Clocks go forward (+1 h to +2 h at 01:00 UTC) and back (+2 h to +1 h): every instant within
// three hours of the change reads back as itself, outside the hour the clocks repeat.
TEST_F(LocalDateTest, StoredFormsKeepTheInstantAcrossAnOffsetChange) {
  struct Case {
    const char* name;
    int before, after;
  };
  const UtcTime change = UtcFromCivil({2026, 3, 29, 1, 0, 0});
  for (const Case& c : {Case{"forward", 3600, 7200}, Case{"back", 7200, 3600}, Case{"west forward", -18000, -14400}}) {
    Zone(change, c.before, c.after);
    for (int m = -180; m <= 180; m += 15) {
      const UtcTime instant = change + minutes(m);
      const bool repeated = c.after < c.before && m >= -(c.before - c.after) / 60 && m < 0;
      if (repeated) continue;
      const std::int64_t fileTime = FileTimeOf(instant);
      const std::optional<LocalDate> local = LocalDate::FromFileTime(fileTime);
      ASSERT_TRUE(local) << c.name << " " << m;
      EXPECT_EQ(local->ToFileTime(), fileTime) << c.name << " minute " << m;
      EXPECT_EQ(LocalDate::FromBinary(local->ToBinary()), local) << c.name << " minute " << m;
    }
  }
}

// The hour before the clocks go back is shown twice; its local time stores the later instant,
// so a date read back is never earlier than the one stored (a read item stays read).
TEST_F(LocalDateTest, ARepeatedLocalTimeStoresTheLaterInstant) {
  const UtcTime change = UtcFromCivil({2026, 10, 25, 1, 0, 0});
  Zone(change, 7200, 3600);
  const std::int64_t early = FileTimeOf(change - minutes(30));
  const std::optional<LocalDate> local = LocalDate::FromFileTime(early);
  ASSERT_TRUE(local);
  EXPECT_EQ(local->ToFileTime(), FileTimeOf(change + minutes(30)));
  EXPECT_EQ(LocalDate::FromFileTime(*local->ToFileTime()), local);
}

TEST_F(LocalDateTest, ALocalTimeTheClocksSkipTakesTheOffsetBeforeTheChange) {
  const UtcTime change = UtcFromCivil({2026, 3, 29, 1, 0, 0});
  Zone(change, 3600, 7200);
  const std::optional<LocalDate> atChange = LocalDate::FromFileTime(FileTimeOf(change));
  ASSERT_TRUE(atChange);
  const LocalDate skipped = *atChange->AddSeconds(-1800);  // 02:30 local does not happen that night
  EXPECT_EQ(skipped.ToFileTime(), FileTimeOf(change + minutes(30)));
}

}  // namespace
}  // namespace game
