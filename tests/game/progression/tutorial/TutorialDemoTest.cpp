// The game run headless into the tutorial plays it through its prompts and ends by itself
// within the fight's cap; the summary's match tells a tutorial.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string RunSummary(int frames) {
  std::random_device rd;
  fs::path dir = fs::temp_directory_path() / ("marrowfell-tutorial-" + std::to_string(rd()));
  fs::create_directories(dir);
  std::string cmd = "XDG_STATE_HOME='" + (dir / "state").string() + "' XDG_CONFIG_HOME='" + (dir / "config").string() +
                    "' MF_ASSET_DIR='" MF_SOURCE_DIR "/data' '" MF_APP_BINARY
                    "' --headless --tutorial --seed 2 --frames " +
                    std::to_string(frames) + " --data-dir '" + (dir / "data").string() + "' 2>/dev/null";
  std::string out;
  if (FILE* f = popen(cmd.c_str(), "r")) {
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), f)) out += buf.data();
    pclose(f);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return out;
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
