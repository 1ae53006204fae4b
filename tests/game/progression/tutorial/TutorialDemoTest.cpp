// The game run headless into the tutorial plays it through its prompts and ends by itself
// within the fight's cap; the summary's match tells a tutorial.
#include <gtest/gtest.h>

#include "tests/support/HeadlessRun.h"
#include <string>

namespace {

std::string RunSummary(int frames) {
  return testsupport::RunHeadless("--tutorial --seed 2 --frames " + std::to_string(frames));
}

// Before the fight: 3.5 s of start, 6 s to the first prompt, four tasks of at most 15 s and
// seven prompts read for 2 s each; then the fight's 180 s at most.
TEST(TutorialDemo, AHeadlessRunIntoTheTutorialEndsByItselfWithinItsCap) {
  const int budget = static_cast<int>((3.5 + 6 + 4 * 15 + 7 * 2 + 180 + 10) * 60);
  const std::string summary = RunSummary(budget + 60 * 60);
  const std::size_t at = summary.find("\"match\":");
  ASSERT_NE(at, std::string::npos) << summary;
  const std::string match = summary.substr(at);
  EXPECT_NE(match.find("\"tutorial\":true"), std::string::npos) << match;
  EXPECT_NE(match.find("\"ended\":true"), std::string::npos) << match;
  EXPECT_NE(match.find("\"endedBy\":\"tutorialDone\""), std::string::npos) << match;
  EXPECT_NE(summary.find("\"scene\":\"battleMapTutorial\""), std::string::npos) << summary;
  const std::size_t f = summary.find("\"frames\":");
  ASSERT_NE(f, std::string::npos);
  EXPECT_LE(std::stoi(summary.substr(f + 9)), budget) << summary;
}

}  // namespace
