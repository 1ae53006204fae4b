// Stored preferences: a read served from memory, and ten writes committed by one Save to a
// real file (in $MF_BENCH_DIR, else the temp folder).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/prefs/PlayerPrefs.h"

namespace {

using engine::PlayerPrefs;

// Measures the preference store against a real file that is made afresh for each run of a
// benchmark. The fixture deletes any leftover folder, opens the store and fills it before the
// timed loop, then closes it and deletes the folder afterwards. The process id in the folder name
// keeps simultaneous runs apart, and deletion covers that folder alone, not the base directory.
std::filesystem::path BenchFile() {
  const char* dir = std::getenv("MF_BENCH_DIR");
  const std::filesystem::path base = dir != nullptr ? std::filesystem::path(dir)
                                                    : std::filesystem::temp_directory_path();
  return base / ("mf-bench-prefs-" + std::to_string(::getpid())) / "prefs.sqlite3";
}

// A profile-sized store: a few hundred keys, as the game keeps.
void FillProfile() {
  for (int i = 0; i < 300; ++i) PlayerPrefs::SetInt("item_" + std::to_string(i), i % 2);
  PlayerPrefs::SetInt("coins", 1234);
  PlayerPrefs::SetString("playerName", "Player 1234");
  // Committed here so that the filling is not left for the first timed Save to write.
  PlayerPrefs::Save();
}

class OpenStore : public benchmark::Fixture {
 public:
  void SetUp(const benchmark::State&) override {
    file = BenchFile();
    // A folder that does not exist is no error here; any other failure to delete throws.
    std::filesystem::remove_all(file.parent_path());
    PlayerPrefs::Open(file);
    FillProfile();
  }
  void TearDown(const benchmark::State&) override {
    // The store is closed first, so its file is no longer in use when the folder goes.
    PlayerPrefs::Close();
    std::filesystem::remove_all(file.parent_path());
  }
  std::filesystem::path file;
};

BENCHMARK_F(OpenStore, GetInt)(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetInt("coins"));
}

BENCHMARK_F(OpenStore, GetString)(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetString("playerName"));
}

BENCHMARK_F(OpenStore, SetTenIntsAndSave)(benchmark::State& state) {
  static const std::string keys[] = {"coins",      "gems",       "ammoLevel", "armorLevel",     "coinMultLevel",
                                     "speedLevel", "matchesRun", "highScore", "trophyUnlocked", "numLootOpened"};
  // Keeps counting across iterations, so a key never gets the same number twice running: "coins"
  // is set to 1, then 11, then 21.
  std::int32_t value = 0;
  for (auto _ : state) {
    for (const std::string& key : keys) PlayerPrefs::SetInt(key, ++value);
    if (!PlayerPrefs::Save()) state.SkipWithError("Save failed");
  }
}

// Close and Open are both inside the timing. Each pass ends with an Open, which leaves the store
// open for the next pass and for TearDown.
BENCHMARK_F(OpenStore, OpenWithIntegrityCheck)(benchmark::State& state) {
  for (auto _ : state) {
    PlayerPrefs::Close();
    if (!PlayerPrefs::Open(file)) state.SkipWithError("Open failed");
  }
}

}  // namespace
