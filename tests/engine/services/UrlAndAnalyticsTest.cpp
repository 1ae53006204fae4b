// Open-URL scheme rule, xdg-open through argv, and the analytics event log.
#include <gtest/gtest.h>

#include "ServiceTestSupport.h"
#include "engine/services/DesktopAnalyticsLog.h"
#include "engine/services/DesktopUrlOpener.h"
#include "engine/services/RecordingClock.h"
#include "engine/services/RecordingUrlOpener.h"
#include "engine/services/Services.h"

namespace engine {
namespace {

// Covers the rule for which URLs may be opened, the hand-over to xdg-open and the lines of the
// analytics log. Open refuses a URL that breaks the rule and returns false; an accepted one is
// passed on as a single argument. CustomEvent stamps an event with the clock from Services and
// appends one JSON line in the form that EventLine builds.
TEST(UrlOpenerTest, AllowsOnlyWebAndMailUrlsWithATarget) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"http://example.test", true},
      {"https://example.test/store?id=1&x=%20", true},
      {"HTTPS://EXAMPLE.TEST", true},
      {"mailto:support@example.test?subject=Hi&body=Device%20Info", true},
      {"MailTo:a@b", true},
      {"http://", false},
      {"https:///path", false},
      {"http:example.test", false},
      {"mailto:", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"ftp://example.test", false},
      {"intent://scan/#Intent;end", false},
      {"market://details?id=x", false},
      {"httpx://example.test", false},
      {"xdg-open", false},
      {"-http://example.test", false},
      {"", false},
      {"https://example.test/a b", false},
      {"https://example.test/\n", false},
      {" https://example.test", false},
  };
  for (const Case& c : cases) EXPECT_EQ(UrlOpener::IsAllowed(c.url), c.allowed) << c.url;
}

TEST(UrlOpenerTest, RefusalsAreLoggedWithTheSchemeOnly) {
  testing::CapturedLog log;
  RecordingUrlOpener urls;
  EXPECT_TRUE(urls.Open("https://example.test/promo"));
  EXPECT_FALSE(urls.Open("javascript:steal('private-data')"));
  EXPECT_EQ(urls.opened(), std::vector<std::string>{"https://example.test/promo"});
  // The recording keeps the full refused URL for the test, while the log line names only the
  // scheme, since the rest may hold private data.
  EXPECT_EQ(urls.refused(), std::vector<std::string>{"javascript:steal('private-data')"});
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("'javascript'"), std::string::npos);
  EXPECT_EQ(log.All().find("private-data"), std::string::npos);
}

TEST(UrlOpenerTest, DesktopHandsTheUrlToXdgOpenAsOneArgument) {
  testing::CapturedLog log;
  testing::FakeProgram xdgOpen("xdg-open");
  DesktopUrlOpener urls;
  // The rule lets these shell characters through, so the hand-over must not involve a shell: the
  // script has to receive the URL unchanged as one argument.
  const std::string url = "https://example.test/?q=$(id)&x=`id`;rm";
  EXPECT_TRUE(urls.Open(url));
  EXPECT_EQ(xdgOpen.WaitForArgs(), std::vector<std::string>{url});
  EXPECT_FALSE(urls.Open("file:///etc/passwd"));
}

TEST(AnalyticsTest, EventLineKeepsParameterOrderAndTypes) {
  // The keys are out of alphabetical order on purpose, so a sorted container would fail here.
  const std::string line = DesktopAnalyticsLog::EventLine("2024-01-01T00:00:00Z", "didNotSpawn",
                                                          {{"zeta", std::int64_t{3}},
                                                           {"alpha", 0.25},
                                                           {"ok", true},
                                                           {"map", std::string("battleMap2")},
                                                           {"nan", std::numeric_limits<double>::quiet_NaN()},
                                                           {"bad", std::string("a\xff"
                                                                               "b")}});
  // JSON has no NaN, so it is written as null. The stray byte \xff is not valid UTF-8 and becomes
  // the replacement character U+FFFD, the three bytes ef bf bd.
  EXPECT_EQ(line,
            "{\"time\":\"2024-01-01T00:00:00Z\",\"event\":\"didNotSpawn\",\"parameters\":{\"zeta\":3,\"alpha\":0.25,"
            "\"ok\":true,\"map\":\"battleMap2\",\"nan\":null,\"bad\":\"a\xef\xbf\xbd"
            "b\"}}");
}

TEST(AnalyticsTest, DesktopAppendsOneLinePerEventStampedByTheClock) {
  testing::TempDir dir;
  auto clock = std::make_shared<RecordingClock>();
  clock->Set(CivilTime{2024, 3, 5, 6, 7, 8});
  Services::UseClock(clock);
  // The folder "sub" does not exist yet, so the log has to create it.
  DesktopAnalyticsLog analytics(dir.path() / "sub" / "events.jsonl");
  EXPECT_TRUE(analytics.CustomEvent("didNotSpawn", {{"rating", std::int64_t{4500}}}));
  EXPECT_TRUE(analytics.CustomEvent("second"));
  // An event without a name is refused and writes nothing, which is why the file below holds two
  // lines. The second of them shows that missing parameters become an empty object.
  EXPECT_FALSE(analytics.CustomEvent(""));
  // Puts back the clock setting, which is shared by all tests in the process.
  Services::UseClock(nullptr);
  EXPECT_EQ(testing::ReadFile(dir.path() / "sub" / "events.jsonl"),
            "{\"time\":\"2024-03-05T06:07:08Z\",\"event\":\"didNotSpawn\",\"parameters\":{\"rating\":4500}}\n"
            "{\"time\":\"2024-03-05T06:07:08Z\",\"event\":\"second\",\"parameters\":{}}\n");
}

}  // namespace
}  // namespace engine
