// Damaged files are moved aside unchanged, never deleted, and play goes on with a fresh store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <random>

#include "engine/core/Debug.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace {

using engine::PlayerPrefs;
using prefstest::PrefsTest;

// A real prefs file of several pages, closed (so its WAL is folded in).
std::string HealthyFileBytes(const std::filesystem::path& file) {
  EXPECT_TRUE(PlayerPrefs::Open(file));
  // The values alone come to 400 * 40 = 16000 bytes, so with keys and page overhead the file spans
  // several pages. GarbageInsideATablePage asserts that it has more than four.
  for (int i = 0; i < 400; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(40, 'v'));
  PlayerPrefs::Close();
  return prefstest::ReadBytes(file);
}

// The seed is fixed, so each run damages a file in the same way and a failure can be repeated.
// Shorter results are prefixes of longer ones.
std::string RandomBytes(std::size_t count) {
  std::mt19937 random(99);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

class PrefsDamage : public PrefsTest {
 protected:
  // Opens a damaged file: the store must start empty and usable, with the damaged bytes kept
  // under a "prefs.sqlite3.damaged-YYYYMMDD-HHMMSS" name.
  void ExpectMovedAsideAndFresh(const std::string& damagedBytes) {
    // WriteBytes truncates first, so nothing of a longer healthy file stays behind the damaged
    // bytes.
    prefstest::WriteBytes(File(), damagedBytes);
    std::vector<std::string> warnings;
    engine::Debug::SetSink([&](engine::LogLevel level, std::string_view line) {
      if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
    });
    const bool opened = PlayerPrefs::Open(File());
    // The sink refers to the local vector, so it is cleared before the first ASSERT, which can
    // return from this function early.
    engine::Debug::SetSink({});
    ASSERT_TRUE(opened);
    // An ASSERT, because the next line indexes the first warning. A second warning for the same
    // damage fails here too.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], testing::HasSubstr("moved it aside to "));
    // HealthyFileBytes stores "key1", so finding it would mean that old rows had leaked into the
    // fresh store.
    EXPECT_FALSE(PlayerPrefs::HasKey("key1"));
    PlayerPrefs::SetInt("afterwards", 9);
    PlayerPrefs::Close();
    namespace fs = std::filesystem;
    // The mask drops special bits such as set-uid, which leaves a comparison with mode 0600.
    EXPECT_EQ(fs::status(File()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
        << "the fresh file is owner-only";

    // Its -wal and -shm (SQLite makes them even while reading a WAL-mode file) go along.
    std::vector<std::string> aside;
    for (const std::string& name : dir.FileNames()) {
      // rfind with position 0 matches at the start of the name only, so this is a prefix test.
      if (name.rfind("prefs.sqlite3.damaged-", 0) == 0 && !name.ends_with("-wal") && !name.ends_with("-shm")) {
        aside.push_back(name);
      }
    }
    ASSERT_EQ(aside.size(), 1u) << testing::PrintToString(dir.FileNames());
    // MatchesRegex must match the whole name, so a suffix after the time would fail here.
    EXPECT_THAT(aside[0], testing::MatchesRegex("prefs\\.sqlite3\\.damaged-[0-9]{8}-[0-9]{6}"));
    EXPECT_EQ(prefstest::ReadBytes(dir.Path() / aside[0]), damagedBytes);

    // Opening again shows that the value written before Close reached the new file and did not
    // just live in memory.
    ASSERT_TRUE(PlayerPrefs::Open(File()));
    EXPECT_EQ(PlayerPrefs::GetInt("afterwards"), 9);
    EXPECT_EQ(prefstest::IntegrityCheck(File()), "ok");
  }
};

TEST_F(PrefsDamage, RandomBytes) { ExpectMovedAsideAndFresh(RandomBytes(20000)); }

TEST_F(PrefsDamage, TextThatIsNotADatabase) { ExpectMovedAsideAndFresh("coins=40\nplayerName=x\n"); }

TEST_F(PrefsDamage, TruncatedToHalf) {
  const std::string healthy = HealthyFileBytes(File());
  ExpectMovedAsideAndFresh(healthy.substr(0, healthy.size() / 2));
}

// An SQLite header is 100 bytes long. The first 60 keep the magic string but cut off the fields
// after it.
TEST_F(PrefsDamage, TruncatedInsideTheHeader) { ExpectMovedAsideAndFresh(HealthyFileBytes(File()).substr(0, 60)); }

TEST_F(PrefsDamage, GarbageInsideATablePage) {
  std::string bytes = HealthyFileBytes(File());
  const std::size_t pageSize = 4096;
  // Guards the replace below, which throws when its start lies past the end of the string.
  ASSERT_GT(bytes.size(), 4 * pageSize);
  const std::string garbage = RandomBytes(600);
  // Overwrites bytes 8292 to 8891, inside the third page. The file keeps its length, and its
  // header and first page stay intact, so neither gives the damage away.
  bytes.replace(2 * pageSize + 100, garbage.size(), garbage);
  ExpectMovedAsideAndFresh(bytes);
}

TEST_F(PrefsDamage, DatabaseOfAnotherShape) {
  // This is a sound SQLite file with a prefs table, but without the key and value columns that
  // StoredValue queries. The mismatch of columns alone must count as damage.
  prefstest::RunSql(File(), "CREATE TABLE prefs (name TEXT, number INTEGER)");
  ExpectMovedAsideAndFresh(prefstest::ReadBytes(File()));
}

TEST_F(PrefsDamage, WalAndShmMoveAsideWithTheFile) {
  prefstest::WriteBytes(File(), RandomBytes(8192));
  prefstest::WriteBytes(dir.Path() / "prefs.sqlite3-wal", RandomBytes(5000));
  prefstest::WriteBytes(dir.Path() / "prefs.sqlite3-shm", RandomBytes(3000));
  ASSERT_TRUE(PlayerPrefs::Open(File()));
  PlayerPrefs::Close();
  int moved = 0;
  for (const std::string& name : dir.FileNames()) {
    if (name.find(".damaged-") == std::string::npos) continue;
    ++moved;
    const bool sideFile = name.ends_with("-wal") || name.ends_with("-shm");
    // The main file must have exactly the stamped length, 13 + 9 + 15 = 37 characters. Side files
    // are recognised by their ending.
    EXPECT_TRUE(sideFile || name.size() == std::string("prefs.sqlite3.damaged-YYYYMMDD-HHMMSS").size()) << name;
  }
  EXPECT_EQ(moved, 3) << testing::PrintToString(dir.FileNames());
}

// The two opens normally fall within one second and so would get the same stamp. The test looks at
// contents, not names, so it also holds when the clock ticks over in between.
TEST_F(PrefsDamage, SecondDamageInTheSameSecondKeepsBothFiles) {
  prefstest::WriteBytes(File(), "first");
  ASSERT_TRUE(PlayerPrefs::Open(File()));
  PlayerPrefs::Close();
  prefstest::WriteBytes(File(), "second");
  ASSERT_TRUE(PlayerPrefs::Open(File()));
  PlayerPrefs::Close();
  std::vector<std::string> kept;
  for (const std::string& name : dir.FileNames()) {
    if (name.find(".damaged-") != std::string::npos) kept.push_back(prefstest::ReadBytes(dir.Path() / name));
  }
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first", "second"}));
}

TEST_F(PrefsTest, EmptyFileIsAFreshDatabase) {
  prefstest::WriteBytes(File(), "");
  ASSERT_TRUE(PlayerPrefs::Open(File()));
  PlayerPrefs::SetInt("k", 1);
  PlayerPrefs::Close();
  // The exact list shows that an empty file is not treated as damaged, and that Close leaves no
  // -wal or -shm behind.
  EXPECT_EQ(dir.FileNames(), std::vector<std::string>{"prefs.sqlite3"});
}

}  // namespace
