// Trusted clock (civil conversions, injection) and device facts (language mapping, probes).
#include <gtest/gtest.h>

#include "engine/services/DesktopClock.h"
#include "engine/services/DesktopDeviceInfo.h"
#include "engine/services/RecordingClock.h"
#include "engine/services/RecordingDeviceInfo.h"
#include "engine/services/Services.h"

namespace engine {
namespace {

// The first test turns calendar fields into a UtcTime and back, using the ISO text as the common
// form to compare. The second swaps a settable clock into Services, which is shared state, and has
// to put the default back before it ends. The device tests feed fixed strings to the locale and
// probe parsers, so their results don't depend on the machine; one test alone reads the real
// machine and therefore checks little more than ranges.
TEST(TrustedClockTest, CivilTimeRoundTripsAndRollsOver) {
  struct Case {
    CivilTime in;
    const char* iso;
  };
  const Case cases[] = {
      {{1970, 1, 1}, "1970-01-01T00:00:00Z"},           {{2024, 2, 29, 23, 59, 59}, "2024-02-29T23:59:59Z"},
      {{2023, 2, 29}, "2023-03-01T00:00:00Z"},  // no leap day: rolls into March
      {{2023, 13, 1}, "2024-01-01T00:00:00Z"},  // month 13
      {{2024, 0, 1}, "2023-12-01T00:00:00Z"},   // month 0
      {{2024, 1, 1, 25, 0, 0}, "2024-01-02T01:00:00Z"}, {{1601, 1, 1}, "1601-01-01T00:00:00Z"},  // the file-time epoch
  };
  for (const Case& c : cases) {
    const UtcTime t = UtcFromCivil(c.in);
    EXPECT_EQ(FormatUtcIso8601(t), c.iso);
    const CivilTime back = CivilFromUtc(t);
    // Compared as text and not field by field, since out-of-range input comes back normalised: 29
    // February 2023 returns as 1 March.
    EXPECT_EQ(FormatUtcIso8601(UtcFromCivil(back)), c.iso);
  }
  // The ISO text carries no milliseconds, so they need a check of their own.
  const CivilTime ms = CivilFromUtc(UtcFromCivil({2024, 1, 5, 14, 22, 33, 17}));
  EXPECT_EQ(ms.millisecond, 17);
  EXPECT_EQ(ms.second, 33);
  // One millisecond before 1970 is a negative time. Rounding towards zero when splitting it into
  // days would land in 1970, so the split has to round down.
  EXPECT_EQ(CivilFromUtc(UtcFromCivil({1969, 12, 31, 23, 59, 59, 999})).year, 1969);
  // The extreme values lie outside four-digit years, so the text is held at the ends of the range
  // from year 0 to 9999.
  EXPECT_EQ(FormatUtcIso8601(UtcTime::max()), "9999-12-31T23:59:59Z");  // garbage stays printable
  EXPECT_EQ(FormatUtcIso8601(UtcTime::min()), "0000-01-01T00:00:00Z");
}

TEST(TrustedClockTest, InjectedClockIsWhatServicesGive) {
  auto clock = std::make_shared<RecordingClock>();
  Services::UseClock(clock);
  clock->Set(CivilTime{2030, 6, 1, 12});
  clock->SetLocalOffsetSeconds(8 * 3600);
  EXPECT_EQ(FormatUtcIso8601(Services::Clock().UtcNow()), "2030-06-01T12:00:00Z");
  // Local time is UTC plus the offset, 12:00 + 8 h = 20:00. The formatter still writes a Z,
  // because it only sees a time value and knows nothing of the offset.
  EXPECT_EQ(FormatUtcIso8601(Services::Clock().LocalNow()), "2030-06-01T20:00:00Z");
  // 50 hours are 2 days and 2 hours, so 1 June 12:00 becomes 3 June 14:00.
  clock->AdvanceSeconds(50 * 3600);
  EXPECT_EQ(FormatUtcIso8601(Services::Clock().UtcNow()), "2030-06-03T14:00:00Z");
  // Null brings back the default desktop clock, as the cast below confirms. Without this, later
  // tests in the same process would go on reading the recording clock.
  Services::UseClock(nullptr);

  const auto before = std::chrono::system_clock::now();
  const auto now = Services::Clock().UtcNow();
  EXPECT_LE(before - std::chrono::seconds(1), now);
  EXPECT_LE(now, std::chrono::system_clock::now());
  EXPECT_NE(dynamic_cast<DesktopClock*>(&Services::Clock()), nullptr);
}

TEST(DeviceInfoTest, LocaleLanguageCodeGivesTheLanguageElseEnglish) {
  struct Case {
    const char* locale;
    SystemLanguage language;
  };
  // The code ends at an underscore, dot, hyphen or @, and case and region are ignored. It must
  // match as a whole: "zhx" is not taken for "zh" and falls back to English, like other unknown
  // codes.
  const Case cases[] = {
      {"zh_CN.UTF-8", SystemLanguage::Chinese},
      {"zh_TW", SystemLanguage::Chinese},
      {"ZH", SystemLanguage::Chinese},
      {"en_US.UTF-8", SystemLanguage::English},
      {"pt_BR", SystemLanguage::Portuguese},
      {"de", SystemLanguage::German},
      {"fr_CA.ISO-8859-1", SystemLanguage::French},
      {"ru_RU.UTF-8", SystemLanguage::Russian},
      {"ko_KR", SystemLanguage::Korean},
      {"ja_JP.eucJP", SystemLanguage::Japanese},
      {"es-MX", SystemLanguage::Spanish},
      {"sr@latin", SystemLanguage::SerboCroatian},
      {"nb_NO", SystemLanguage::Norwegian},
      {"he_IL", SystemLanguage::Hebrew},
      {"C", SystemLanguage::English},
      {"POSIX", SystemLanguage::English},
      {"C.UTF-8", SystemLanguage::English},
      {"", SystemLanguage::English},
      {"xx_YY", SystemLanguage::English},
      {"zhx", SystemLanguage::English},
  };
  for (const Case& c : cases) EXPECT_EQ(SystemLanguageFromLocale(c.locale), c.language) << c.locale;
  EXPECT_EQ(ToString(SystemLanguage::Chinese), "Chinese");
  EXPECT_EQ(ToString(SystemLanguage::Unknown), "Unknown");
}

TEST(DeviceInfoTest, LcAllThenLcMessagesThenLang) {
  EXPECT_EQ(SystemLanguageFromEnvironment("ko_KR", "fr_FR", "de_DE"), SystemLanguage::Korean);
  EXPECT_EQ(SystemLanguageFromEnvironment("", "fr_FR", "de_DE"), SystemLanguage::French);
  // Null stands for a variable that is not set, so the search moves on to the next one.
  EXPECT_EQ(SystemLanguageFromEnvironment(nullptr, nullptr, "de_DE.UTF-8"), SystemLanguage::German);
  EXPECT_EQ(SystemLanguageFromEnvironment(nullptr, nullptr, nullptr), SystemLanguage::English);
}

TEST(DeviceInfoTest, ProbeParsers) {
  using namespace device_probe;
  // 16314444 kB / 1024 is about 15932.07, given as 15932. MemFree comes first in the text, so the
  // line has to be found by its key and not by its place.
  EXPECT_EQ(ParseMemTotalMB("MemFree:  100 kB\nMemTotal:       16314444 kB\n"), 15932);
  EXPECT_EQ(ParseMemTotalMB("garbage"), 0);
  EXPECT_EQ(ParseMemTotalMB("MemTotal: -5 kB"), 0);
  // The fastest processor counts, not the first, and 3599.6 is rounded to 3600 where cutting it
  // off would give 3599.
  EXPECT_EQ(ParseCpuInfoMHz("processor\t: 0\ncpu MHz\t\t: 2400.000\nprocessor\t: 1\ncpu MHz\t\t: 3599.6\n"), 3600);
  EXPECT_EQ(ParseCpuInfoMHz("processor : 0\nBogoMIPS : 50.00\n"), 0);  // ARM boards have no MHz line
  // The input is in kHz and the result in MHz: 4700000 / 1000 = 4700.
  EXPECT_EQ(ParseMaxFreqKHz("4700000\n"), 4700);
  EXPECT_EQ(ParseMaxFreqKHz(""), 0);
  // PRETTY_NAME wins although NAME comes first, and its quotes are removed; NAME is used when
  // there is no pretty name.
  EXPECT_EQ(ParseOsReleaseName("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
            "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(ParseOsReleaseName("NAME=Arch\n"), "Arch");
  EXPECT_EQ(ParseOsReleaseName(""), "");
}

TEST(DeviceInfoTest, DesktopProbeGivesPlausibleFacts) {
  DesktopDeviceInfo device;
  // Ties this test to Linux, where the other expectations hold as well.
  EXPECT_EQ(device.platform(), "Linux");
  EXPECT_GE(device.processorCount(), 1);
  EXPECT_GT(device.systemMemorySize(), 0);
  // Zero is allowed here, unlike for memory, because the frequency parsers give 0 when they find
  // no value.
  EXPECT_GE(device.processorFrequency(), 0);
  EXPECT_EQ(device.operatingSystem().rfind("Linux", 0), 0u);
  EXPECT_FALSE(device.deviceModel().empty());
  EXPECT_EQ(device.targetFrameRate(), -1);
}

TEST(DeviceInfoTest, AppSetFactsAreGuarded) {
  RecordingDeviceInfo device;
  device.SetScreen(1920, 1080, 160);
  EXPECT_EQ(device.screenWidth(), 1920);
  EXPECT_EQ(device.screenDpi(), 160);
  // A negative width and a NaN resolution both become 0. NaN fails every ordered comparison, so a
  // plain "less than zero" test would let it through.
  device.SetScreen(-1, 10, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(device.screenWidth(), 0);
  EXPECT_EQ(device.screenDpi(), 0);
  device.SetTargetFrameRate(60);
  EXPECT_EQ(device.targetFrameRate(), 60);
  device.SetTargetFrameRate(0);
  // Zero is no usable rate and turns into -1, the same value the desktop device reports when no
  // rate was set.
  EXPECT_EQ(device.targetFrameRate(), -1);
  device.editableFacts().systemLanguage = SystemLanguage::Chinese;
  EXPECT_EQ(device.systemLanguage(), SystemLanguage::Chinese);
}

}  // namespace
}  // namespace engine
