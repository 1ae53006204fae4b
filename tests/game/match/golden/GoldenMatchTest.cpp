// Three seeded offline matches keep the digests stored beside this file, so any change to how
// a match plays is seen and made on purpose; a changed tunable default is caught; and the digest
// is the one the game's own exit summary prints.
#include <gtest/gtest.h>

#include "tests/support/HeadlessRun.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "GoldenRun.h"
#include "game/core/settings/ServerSideSettings.h"

namespace golden {
namespace {

namespace fs = std::filesystem;

// The 8 s wait and three minutes of play.
constexpr int kFrames = (8 + 180) * 60;
const fs::path kStore = fs::path(MF_SOURCE_DIR) / "tests/game/match/golden/golden-hashes.txt";

std::map<std::uint64_t, std::string> StoredHashes() {
  std::map<std::uint64_t, std::string> out;
  std::ifstream in(kStore);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::uint64_t seed = 0;
    std::string hash;
    if (fields >> seed >> hash) out[seed] = hash;
  }
  return out;
}

// Rewrites the seed's line of the store, keeping the comments and the other seeds.
void StoreHash(std::uint64_t seed, const std::string& hash) {
  std::ifstream in(kStore);
  std::string text, line;
  bool replaced = false;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::uint64_t s = 0;
    if (!line.empty() && line[0] != '#' && (fields >> s) && s == seed) {
      line = std::to_string(seed) + " " + hash;
      replaced = true;
    }
    text += line + "\n";
  }
  if (!replaced) text += std::to_string(seed) + " " + hash + "\n";
  in.close();
  std::ofstream(kStore, std::ios::trunc) << text;
}

// "" when `hash` is the one stored for `seed`, else what the developer is told.
std::string Verdict(std::uint64_t seed, const std::string& hash) {
  auto stored = StoredHashes();
  auto it = stored.find(seed);
  if (it != stored.end() && it->second == hash) return "";
  return "the seeded match " + std::to_string(seed) + " now digests to " + hash + ", stored " +
         (it == stored.end() ? std::string("nothing") : it->second) +
         ". If the change to the match is deliberate, run scripts/update-golden.sh and commit " +
         "tests/game/match/golden/golden-hashes.txt with it.";
}

class GoldenMatch : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(GoldenMatch, PlaysItsStoredMatch) {
  const std::uint64_t seed = GetParam();
  const std::string hash = PlayHeadless(seed, kFrames);
  ASSERT_EQ(hash.size(), 16u);
  if (std::getenv("MF_UPDATE_GOLDEN")) {
    StoreHash(seed, hash);
    return;
  }
  const std::string verdict = Verdict(seed, hash);
  EXPECT_TRUE(verdict.empty()) << verdict;
}

INSTANTIATE_TEST_SUITE_P(Seeds, GoldenMatch, ::testing::Values(11u, 23u, 37u),
                         [](const ::testing::TestParamInfo<std::uint64_t>& p) {
                           return "Seed" + std::to_string(p.param);
                         });

TEST(GoldenMatchCheck, ChangedTunableDefaultFailsTheComparison) {
  if (std::getenv("MF_UPDATE_GOLDEN")) GTEST_SKIP() << "storing hashes";
  // The first zone stage hurting a little more than its default.
  const std::string hash = PlayHeadless(11, kFrames, [] {
    ASSERT_TRUE(game::ServerSideSettings::settings);
    game::ServerSideSettings::settings->zoneDamages[0] *= 1.5f;
  });
  const std::string verdict = Verdict(11, hash);
  EXPECT_NE(verdict, "");
  EXPECT_NE(verdict.find("scripts/update-golden.sh"), std::string::npos) << verdict;
}

// The in-process run is the game's: the same seed gives the summary's hash.
TEST(GoldenMatchCheck, GameSummaryPrintsTheSameDigest) {
  if (std::getenv("MF_UPDATE_GOLDEN")) GTEST_SKIP() << "storing hashes";
  constexpr int frames = 900;
  const std::string out = testsupport::RunHeadless("--seed 11 --frames " + std::to_string(frames));
  EXPECT_NE(out.find("\"hash\":\"" + PlayHeadless(11, frames) + "\""), std::string::npos) << out;
}

}  // namespace
}  // namespace golden
