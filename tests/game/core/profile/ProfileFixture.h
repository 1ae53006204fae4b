// A headless world with stored preferences in its temporary data directory, recorded services,
// and a reader of what the preferences file holds on disk (what survives a crash).
#pragma once
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/RecordingDeviceInfo.h"
#include "engine/services/RecordingGamesService.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "game/core/profile/GameController.h"
#include "game/core/profile/ProfileServices.h"

namespace game {

// Between minDigits and maxDigits decimal digits and nothing else.
inline bool AllDigits(std::string_view s, std::size_t minDigits, std::size_t maxDigits) {
  if (s.size() < minDigits || s.size() > maxDigits) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The string table's "mf_138", a blank and three digits.
inline bool IsRandomPlayerName(std::string_view name) {
  const std::string prefix = ProfileServices::Text("mf_138") + " ";
  return name.substr(0, prefix.size()) == prefix && AllDigits(name.substr(prefix.size()), 3, 3);
}

class ProfileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    prefsFile = world.dataDir() / "prefs.sqlite3";
    ASSERT_TRUE(engine::PlayerPrefs::Open(prefsFile));
  }
  void TearDown() override {
    engine::World::Clear();
    engine::PlayerPrefs::Close();
  }

  // Creates the profile keeper (its creation step) and runs its first frame.
  GameController* Launch() {
    auto* controller = engine::GameObject::Create("GameController")->AddComponent<GameController>();
    world.Step();
    return controller;
  }
  // Everything gone, the preferences read back from the file, a new seed: the next launch.
  void Restart(std::uint64_t seed) {
    engine::World::Clear();
    engine::PlayerPrefs::Close();
    ASSERT_TRUE(engine::PlayerPrefs::Open(prefsFile));
    engine::Random::InitState(seed);
  }

  // Every key and value committed to the file, values as text.
  std::map<std::string, std::string> OnDisk() const {
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(prefsFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW) {
        const auto* v = sqlite3_column_text(st, 1);
        out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = v ? reinterpret_cast<const char*>(v) : "";
      }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
  }

  engine::testing::TestWorld world{1};
  engine::ScopedRecordingServices services;
  std::filesystem::path prefsFile;
};

}  // namespace game
