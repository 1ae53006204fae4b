// The exit summary's `hash` of headless runs of the game: one seed plays one match, other seeds
// other matches, and scripted input changes the match it digests.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A run started at once (so several play side by side); Hash() waits for its summary.
class AppRun {
 public:
  AppRun(int seed, int frames, const std::string& inputScript = "") {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("marrowfell-hash-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir_);
    std::string cmd = "XDG_STATE_HOME='" + (dir_ / "state").string() + "' XDG_CONFIG_HOME='" +
                      (dir_ / "config").string() + "' MF_ASSET_DIR='" MF_SOURCE_DIR "/data' '" MF_APP_BINARY
                      "' --headless --seed " +
                      std::to_string(seed) + " --frames " + std::to_string(frames) + " --data-dir '" +
                      (dir_ / "data").string() + "'";
    if (!inputScript.empty()) cmd += " --input-script '" + inputScript + "'";
    pipe_ = popen((cmd + " 2>/dev/null").c_str(), "r");
  }
  ~AppRun() {
    if (pipe_) pclose(pipe_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  AppRun(const AppRun&) = delete;
  AppRun& operator=(const AppRun&) = delete;

  // The summary's hash, or "" when the run printed none.
  std::string Hash() {
    std::string out;
    if (pipe_) {
      std::array<char, 4096> buf{};
      while (std::fgets(buf.data(), buf.size(), pipe_)) out += buf.data();
      pclose(pipe_);
      pipe_ = nullptr;
    }
    const std::string key = "\"hash\":\"";
    std::size_t at = out.find(key);
    if (at == std::string::npos) return "";
    return out.substr(at + key.size(), 16);
  }

 private:
  fs::path dir_;
  FILE* pipe_ = nullptr;
};

// Past the spawn at 8 s and the scripted walk from 9 s to 12 s.
constexpr int kFrames = 900;

TEST(MatchHash, OneSeedPlaysOneMatchAndTenSeedsTenMatches) {
  std::vector<std::unique_ptr<AppRun>> runs;
  runs.push_back(std::make_unique<AppRun>(1, kFrames));
  for (int seed = 1; seed <= 10; ++seed) runs.push_back(std::make_unique<AppRun>(seed, kFrames));
  const std::string first = runs[0]->Hash();
  ASSERT_EQ(first.size(), 16u) << "the summary carries a 16-digit hash";
  std::set<std::string> distinct;
  std::vector<std::string> hashes;
  for (std::size_t i = 1; i < runs.size(); ++i) {
    hashes.push_back(runs[i]->Hash());
    distinct.insert(hashes.back());
  }
  EXPECT_EQ(hashes[0], first) << "seed 1 twice";
  EXPECT_EQ(distinct.size(), 10u) << "ten seeds, ten matches";
}

TEST(MatchHash, ScriptedInputChangesTheMatch) {
  const std::string script = MF_SOURCE_DIR "/tests/fixtures/combat/hold_w_after_spawn.json";
  AppRun still(4, kFrames), walked(4, kFrames, script), walkedAgain(4, kFrames, script);
  const std::string a = still.Hash(), b = walked.Hash();
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(b, walkedAgain.Hash()) << "the same script plays the same match";
}

}  // namespace
