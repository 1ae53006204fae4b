// The game run headless from the first scene plays a whole offline match: thirteen bots loot,
// fight and meet the zone, and the match ends with its kills, zone deaths and the local
// player's placement in the exit summary.
#include <gtest/gtest.h>

#include "tests/support/HeadlessRun.h"
#include <cstdlib>
#include <string>

namespace {

std::string RunSummary(int seed, int frames) {
  return testsupport::RunHeadless("--seed " + std::to_string(seed) + " --frames " + std::to_string(frames));
}

// The number after `"key":` in the summary, or -1 when it is absent or not a number.
double Number(const std::string& summary, const std::string& key) {
  const std::string k = "\"" + key + "\":";
  const std::size_t at = summary.find(k);
  if (at == std::string::npos) return -1;
  const char* start = summary.c_str() + at + k.size();
  char* end = nullptr;
  const double v = std::strtod(start, &end);
  return end == start ? -1 : v;
}

// Seed 3 ends in about 150 s of match time: the local player, standing where it spawned, dies
// after bots have killed and died outside the zone. The frame budget is the 15 minutes a match
// may take; the headless run stops as soon as its match has ended.
TEST(WholeMatch, AnOfflineMatchFromTheFirstSceneEndsWithKillsZoneDeathsAndAPlacement) {
  const std::string summary = RunSummary(3, 15 * 60 * 60 + 8 * 60);
  const std::size_t at = summary.find("\"match\":");
  ASSERT_NE(at, std::string::npos) << summary;
  const std::string match = summary.substr(at);
  EXPECT_NE(match.find("\"ended\":true"), std::string::npos) << match;
  EXPECT_EQ(match.find("\"endedBy\":null"), std::string::npos) << match;
  EXPECT_EQ(Number(match, "combatants"), 14) << match;
  EXPECT_GE(Number(match, "kills"), 1) << match;
  EXPECT_GE(Number(match, "zoneDeaths"), 1) << match;
  const double placement = Number(match, "placement");
  EXPECT_GE(placement, 1) << match;
  EXPECT_LE(placement, 14) << match;
  EXPECT_LE(Number(match, "seconds"), 15 * 60) << match;
}

}  // namespace
