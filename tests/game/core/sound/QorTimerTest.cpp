// Persistent countdowns: dates in the stored 64-bit form, restarts with prefs on disk, stored
// values that read as absent, and the countdown text.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/services/RecordingClock.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "game/core/sound/QorTimer.h"

using namespace engine;
using game::LocalDate;
using game::QorTimer;

namespace {

// The timers keep their dates in the preferences, so each test starts and ends with these empty.
// The clock is fixed and moves only when a test moves it, which lets countdown texts be compared
// to the second.
class QorTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::DeleteAll();
    services->clock->Set(CivilTime{2024, 5, 1, 12, 0, 0});
    services->clock->SetLocalOffsetSeconds(8 * 3600);
  }
  void TearDown() override {
    // Closing first detaches a store file that a test may have opened; the delete then clears what
    // is held in memory.
    PlayerPrefs::Close();
    PlayerPrefs::DeleteAll();
  }
  QorTimer* Create() { return GameObject::Create("Timers")->AddComponent<QorTimer>(); }

  engine::testing::TestWorld world{13};
  ScopedRecordingServices services;
};

// With nothing stored, both dates read as already reached, so the first run has no wait.
TEST_F(QorTimerTest, FirstRunHasBothCountdownsDueAtOnce) {
  QorTimer* t = Create();
  EXPECT_EQ(QorTimer::Instance(), t);
  EXPECT_TRUE(t->PrizeAvailable());
  EXPECT_TRUE(t->RewardedAdsAvailable());
  EXPECT_EQ(t->GetTimeLeft(), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("prizeTime")) << "reading stores nothing";
}

TEST_F(QorTimerTest, TimerTextDropsWholeDays) {
  QorTimer* t = Create();
  // The argument is in minutes: 26 * 60 is 26 hours, one day and two hours, and the text shows
  // only the two hours. GetTimeLeft still counts all 26 hours in seconds.
  t->SetNewPrizeTime(26 * 60);
  EXPECT_EQ(t->GetTimerString(), "2:00:00");
  EXPECT_FALSE(t->PrizeAvailable());
  EXPECT_FLOAT_EQ(t->GetTimeLeft(), 26 * 3600);
  services->clock->AdvanceSeconds(26 * 3600 - 1);
  EXPECT_EQ(t->GetTimerString(), "0:00:01");
  EXPECT_FALSE(t->PrizeAvailable());
  services->clock->AdvanceSeconds(2);
  EXPECT_TRUE(t->PrizeAvailable()) << "1 s past the date";
  EXPECT_EQ(t->GetTimerString(), "0:00:-01");
  // One second past plus 3722 makes 3723 seconds, or 1 h 2 min 3 s. Each component carries its own
  // minus sign.
  services->clock->AdvanceSeconds(3722);
  EXPECT_EQ(t->GetTimerString(), "-1:-02:-03") << "past dates give negative components";
  // Fractions of a minute are kept: 0.5 is 30 seconds.
  t->SetNewRewardedAdsTime(0.5f);
  EXPECT_EQ(t->GetRATimerString(), "0:00:30");
  EXPECT_FALSE(t->RewardedAdsAvailable());
}

TEST_F(QorTimerTest, CountdownsSurviveARestartWithPrefsOnDisk) {
  const auto file = world.dataDir() / "prefs.sqlite3";
  ASSERT_TRUE(PlayerPrefs::Open(file));
  // Two separate timer objects each set one countdown. What joins them is the preferences, where
  // each setter writes its date at once.
  Create()->SetNewPrizeTime(90);
  Create()->SetNewRewardedAdsTime(180);
  const std::string stored = PlayerPrefs::GetString("prizeTime");
  EXPECT_EQ(stored.front(), '-') << "a local date is stored with its top bit set";
  PlayerPrefs::Close();
  // The value is gone from memory after closing, so what is read below must come from the file.
  EXPECT_FALSE(PlayerPrefs::HasKey("prizeTime"));

  ASSERT_TRUE(PlayerPrefs::Open(file));
  // Half an hour passes while the store is open but no new timer exists yet. 90 - 30 leaves one
  // hour, and 180 - 30 leaves two and a half.
  services->clock->AdvanceSeconds(30 * 60);
  QorTimer* restarted = Create();
  EXPECT_EQ(restarted->GetTimerString(), "1:00:00");
  EXPECT_EQ(restarted->GetRATimerString(), "2:30:00");
  // Creating a timer only reads the date; writing it again could shift the countdown at each
  // start.
  EXPECT_EQ(PlayerPrefs::GetString("prizeTime"), stored);
}

TEST_F(QorTimerTest, StoredDateKeepsItsInstantAcrossTimeZones) {
  QorTimer* t = Create();
  t->SetNewPrizeTime(60);
  const LocalDate atPlusEight = t->prizeTime;
  // Moving from +8 to -5 hours changes the local reading by 13 hours, although the stored text is
  // the same. It holds the UTC instant, and reading applies the current offset.
  services->clock->SetLocalOffsetSeconds(-5 * 3600);
  const LocalDate atMinusFive = QorTimer::ReadTimestamp("prizeTime", LocalDate{});
  EXPECT_EQ(atPlusEight.ticks - atMinusFive.ticks, 13 * 3600 * LocalDate::kTicksPerSecond);
  EXPECT_EQ(Create()->GetTimerString(), "1:00:00") << "still an hour away in the new zone";
}

TEST_F(QorTimerTest, StoredValuesThatReadAsAbsent) {
  const LocalDate fallback{123456789};
  struct Case {
    const char* text;
    bool absent;
  };
  // The whole text must be one 64-bit integer, with blanks around it allowed, and must give a date
  // inside the calendar. Otherwise the fallback is returned, as it also is for "0".
  const std::vector<Case> cases = {
      {"0", true},
      {"", true},
      {"soon", true},
      {"12abc", true},
      {"1.5", true},
      {"99999999999999999999", true},  // beyond 64 bits
      {"4611686018427387903", true},   // kind 01 with ticks past year 9999
      {"-6067983060854775809", true},  // local kind, UTC ticks past the calendar
      {"638500000000000000", false},   // an unspecified date, read as it is
      {" 638500000000000000 ", false},
  };
  for (const Case& c : cases) {
    PlayerPrefs::SetString("prizeTime", c.text);
    const LocalDate got = QorTimer::ReadTimestamp("prizeTime", fallback);
    if (c.absent) {
      EXPECT_EQ(got, fallback) << c.text;
    } else {
      EXPECT_EQ(got.ticks, 638500000000000000) << c.text;
    }
  }
  PlayerPrefs::SetInt("prizeTime", 5);  // an int under the key reads as absent text
  EXPECT_EQ(QorTimer::ReadTimestamp("prizeTime", fallback), fallback);
  PlayerPrefs::DeleteKey("prizeTime");
  EXPECT_EQ(QorTimer::ReadTimestamp("prizeTime", fallback), fallback);
}

TEST_F(QorTimerTest, BinaryFormRoundTripsAndMarksTheKind) {
  const LocalDate now = LocalDate::Now();
  const std::int64_t bits = now.ToBinary();
  // The shift is done unsigned, because shifting a negative signed value would bring in copies of
  // the sign bit and not give 2.
  EXPECT_EQ(static_cast<std::uint64_t>(bits) >> 62, 2u) << "top bits 10: local";
  EXPECT_EQ(LocalDate::FromBinary(bits), now);
  // Local time is 8 hours ahead here, so the UTC ticks are 8 hours lower. They fill the low 62
  // bits, and the mask below cuts off the two kind bits.
  const std::int64_t utcTicks = now.ticks - 8 * 3600 * LocalDate::kTicksPerSecond;
  EXPECT_EQ(static_cast<std::int64_t>(static_cast<std::uint64_t>(bits) & ((1ull << 62) - 1)), utcTicks)
      << "the low bits hold the UTC equivalent";
  // The same ticks under kind bits 01 come back unchanged, while kind 10 would add the 8 hours.
  const std::int64_t utcKind = static_cast<std::int64_t>((1ull << 62) | static_cast<std::uint64_t>(utcTicks));
  EXPECT_EQ(LocalDate::FromBinary(utcKind)->ticks, utcTicks) << "a UTC date is read without conversion";
}

}  // namespace
