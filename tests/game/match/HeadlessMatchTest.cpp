// The game run headless from the first scene for 1,500 frames: the exit summary's match has
// started with fourteen combatants and is still running (the zone still waits on its first
// circle), and equal runs print equal matches.
#include <gtest/gtest.h>

#include "tests/support/HeadlessRun.h"
#include <string>

namespace {

// The summary's "match" member as printed, or "" when the run printed none.
std::string RunMatch(int frames) {
  const std::string out = testsupport::RunHeadless("--seed 3 --frames " + std::to_string(frames));
  const std::string key = "\"match\":";
  std::size_t at = out.find(key);
  if (at == std::string::npos) return "";
  std::size_t end = out.find('}', at);
  if (end == std::string::npos) return "";
  return out.substr(at + key.size(), end + 1 - at - key.size());
}

TEST(HeadlessMatch, FifteenHundredFramesStartAMatchOfFourteen) {
  const std::string match = RunMatch(1500);
  ASSERT_FALSE(match.empty());
  for (const char* part : {"\"started\":true", "\"ended\":false", "\"combatants\":14", "\"remaining\":14",
                           "\"kills\":0", "\"zoneDeaths\":0", "\"lootDropped\":23", "\"placement\":null",
                           "\"endedBy\":null", "\"zoneStage\":0", "\"zoneRadius\":175.000"})
    EXPECT_NE(match.find(part), std::string::npos) << part << " in " << match;
  EXPECT_EQ(match, RunMatch(1500));
}

}  // namespace
