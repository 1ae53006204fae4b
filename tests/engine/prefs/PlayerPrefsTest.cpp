// The store's behaviour: one key space, persistence only at Save, deletions, memory-only use.
#include <gtest/gtest.h>

#include <climits>
#include <future>
#include <thread>

#include "tests/engine/prefs/PrefsTestSupport.h"

namespace {

using engine::PlayerPrefs;
using prefstest::PrefsTest;
using prefstest::StoredValue;
using RowsOf = std::vector<std::vector<std::string>>;

// Nothing here calls Save, so the values found after reopening also show that Close writes pending
// changes itself.
TEST_F(PrefsTest, ValuesRoundTripAcrossCloseAndOpen) {
  ASSERT_TRUE(PlayerPrefs::Open(File()));
  PlayerPrefs::SetInt("coins", 40);
  PlayerPrefs::SetInt("min", INT_MIN);
  PlayerPrefs::SetInt("max", INT_MAX);
  // The text holds a two-byte and a three-byte UTF-8 sequence, which must come back byte for byte.
  PlayerPrefs::SetString("playerName", "Jos\xC3\xA9 \xE4\xB8\xAD");
  PlayerPrefs::SetString("empty", "");
  // The explicit lengths carry the embedded nul: "nul", the nul and "key" make 7 bytes, while a
  // plain literal would stop after 3.
  PlayerPrefs::SetString(std::string("nul\0key", 7), std::string("a\0b", 3));
  // Pasted into SQL text, this key would end a quoted literal, so it must reach the database as
  // plain data.
  PlayerPrefs::SetString("'; DROP TABLE prefs; --", "\"quoted\"");
  PlayerPrefs::Close();

  EXPECT_FALSE(PlayerPrefs::HasKey("coins"));  // Close empties the store
  ASSERT_TRUE(PlayerPrefs::Open(File()));
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 40);
  EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);
  EXPECT_EQ(PlayerPrefs::GetInt("max"), INT_MAX);
  EXPECT_EQ(PlayerPrefs::GetString("playerName"), "Jos\xC3\xA9 \xE4\xB8\xAD");
  EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
  EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
  EXPECT_EQ(PlayerPrefs::GetString(std::string("nul\0key", 7)), std::string("a\0b", 3));
  EXPECT_EQ(PlayerPrefs::GetString("'; DROP TABLE prefs; --"), "\"quoted\"");
}

// The last write to a key decides its type as well as its value, and a getter of the other type
// returns its default instead of converting.
TEST_F(PrefsTest, IntsAndTextShareOneKeySpace) {
  ASSERT_TRUE(PlayerPrefs::Open(File()));
  PlayerPrefs::SetInt("a", 5);
  PlayerPrefs::SetString("a", "text");
  PlayerPrefs::SetString("b", "12");
  PlayerPrefs::SetInt("b", 12);
  // The first pass reads values as just set, the second as loaded from the file, so the type must
  // survive storage too.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(PlayerPrefs::GetInt("a", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("a"), "text");
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 12);
    // The stored 12 is not turned into "12", and the text written earlier under this key is gone.
    EXPECT_EQ(PlayerPrefs::GetString("b", "none"), "none");
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(File()));
  }
  EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
  EXPECT_EQ(PlayerPrefs::GetString("missing", "d"), "d");
}

TEST_F(PrefsTest, WritesReachTheFileOnlyAtSave) {
  ASSERT_TRUE(PlayerPrefs::Open(File()));
  PlayerPrefs::SetInt("saved", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  // These three changes stay pending together. The delete follows the set of the same key, so the
  // next Save removes the row instead of storing 2.
  PlayerPrefs::SetInt("saved", 2);
  PlayerPrefs::SetString("pending", "x");
  PlayerPrefs::DeleteKey("saved");
  EXPECT_EQ(StoredValue(File(), "saved"), "1");
  EXPECT_EQ(StoredValue(File(), "pending"), std::nullopt);

  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(StoredValue(File(), "saved"), std::nullopt);
  EXPECT_EQ(StoredValue(File(), "pending"), "x");
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllPersist) {
  ASSERT_TRUE(PlayerPrefs::Open(File()));
  for (const char* key : {"a", "b", "c"}) PlayerPrefs::SetInt(key, 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::DeleteKey("a");
  // Deleting a key that does not exist must do no harm to the others.
  PlayerPrefs::DeleteKey("never-set");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(File()));
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_TRUE(PlayerPrefs::HasKey("b"));

  // Order counts: the key set after DeleteAll must outlive it, so the pending clear may not
  // swallow later writes.
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("after", 3);
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  EXPECT_EQ(StoredValue(File(), "b"), "1");  // not before Save
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(File()));
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  EXPECT_FALSE(PlayerPrefs::HasKey("c"));
  EXPECT_EQ(PlayerPrefs::GetInt("after"), 3);
}

TEST_F(PrefsTest, WithoutOpenEverythingWorksInMemory) {
  PlayerPrefs::SetInt("k", 3);
  PlayerPrefs::SetString("s", "v");
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 3);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "v");
  // With no file open there is nothing to write, and Save reports that as success.
  EXPECT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("k"));
  EXPECT_TRUE(dir.FileNames().empty());
}

TEST_F(PrefsTest, UnusablePathLeavesTheStoreInMemoryAndTouchesNothing) {
  // A directory where the file should be: nothing to open, and nothing must be moved aside.
  std::filesystem::create_directory(File());
  EXPECT_FALSE(PlayerPrefs::Open(File()));
  PlayerPrefs::SetInt("k", 1);
  // After a failed Open the store acts as if never opened, so Save succeeds without a file.
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
  // A single entry means that no renamed copy and no side file appeared next to the directory.
  EXPECT_EQ(dir.FileNames(), std::vector<std::string>{"prefs.sqlite3"});
  EXPECT_TRUE(std::filesystem::is_directory(File()));
}

TEST_F(PrefsTest, NewFileAndFoldersAreOwnerOnly) {
  const auto file = dir.Path() / "new" / "prefs.sqlite3";
  ASSERT_TRUE(PlayerPrefs::Open(file));
  PlayerPrefs::SetInt("k", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  namespace fs = std::filesystem;
  // The mask keeps the nine permission bits, so a set-group-ID bit inherited from the parent
  // folder would not fail the comparison.
  EXPECT_EQ(fs::status(file.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  // The write-ahead log can hold saved values too and needs the same mode as the database. The
  // store is still open here because SQLite normally removes the log when the last connection
  // closes.
  for (const char* suffix : {"", "-wal"}) {
    fs::path f = file;
    f += suffix;
    EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write) << f;
  }
}

TEST_F(PrefsTest, OpenCreatesMissingFolders) {
  const auto nested = dir.Path() / "a" / "b" / "prefs.sqlite3";
  ASSERT_TRUE(PlayerPrefs::Open(nested));
  PlayerPrefs::SetInt("k", 1);
  PlayerPrefs::Close();
  EXPECT_EQ(StoredValue(nested, "k"), "1");
}

TEST_F(PrefsTest, FailedSaveKeepsChangesForTheNextSave) {
  ASSERT_TRUE(PlayerPrefs::Open(File()));
  PlayerPrefs::SetInt("k", 1);
  ASSERT_TRUE(PlayerPrefs::Save());

  // Another connection holds the write lock for longer than the store waits.
  std::promise<void> locked;
  std::promise<void> release;
  std::thread holder([&] { prefstest::HoldWriteLock(File(), locked, release.get_future()); });
  // Without this wait, Save could run before the other connection has its lock, and succeed.
  locked.get_future().wait();
  PlayerPrefs::SetInt("k", 2);
  PlayerPrefs::SetString("new", "x");
  // This has to be an EXPECT: an ASSERT would leave the test with the thread still joinable, and
  // destroying it would terminate the process.
  EXPECT_FALSE(PlayerPrefs::Save());
  release.set_value();
  holder.join();

  EXPECT_EQ(StoredValue(File(), "k"), "1");
  // Nothing is set again before this Save, so both values can come only from the changes kept
  // after the failure.
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(StoredValue(File(), "k"), "2");
  EXPECT_EQ(StoredValue(File(), "new"), "x");
}

TEST_F(PrefsTest, StoredValuesOfOtherTypesAreIgnored) {
  ASSERT_TRUE(PlayerPrefs::Open(File()));
  PlayerPrefs::SetInt("good", 1);
  PlayerPrefs::Close();
  // The rows go in while the store is closed, so the next Open meets them. 4294967296 is 2^32, too
  // big for a 32-bit int; cut to 32 bits it would read as 0.
  prefstest::RunSql(File(),
                    "INSERT INTO prefs VALUES ('big', 4294967296), ('real', 1.5), ('blob', x'00ff'), ('null', NULL),"
                    " ('text', 'abc')");
  ASSERT_TRUE(PlayerPrefs::Open(File()));
  EXPECT_EQ(PlayerPrefs::GetInt("good"), 1);
  EXPECT_EQ(PlayerPrefs::GetString("text"), "abc");
  for (const char* key : {"big", "real", "blob", "null"}) EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}

// A caller that sees no value may store its default under the same key, which must not destroy
// what the file held.
TEST_F(PrefsTest, UnreadableStoredValueSurvivesADefaultWrittenOverIt) {
  ASSERT_TRUE(PlayerPrefs::Open(File()));
  PlayerPrefs::Close();
  prefstest::RunSql(File(), "INSERT INTO prefs VALUES ('numCoins', 1234.5), ('big', 4294967296), ('name', 'x')");
  ASSERT_TRUE(PlayerPrefs::Open(File()));
  EXPECT_FALSE(PlayerPrefs::HasKey("numCoins"));
  EXPECT_EQ(PlayerPrefs::GetInt("numCoins", 40), 40);
  PlayerPrefs::SetInt("numCoins", 40);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Close();
  EXPECT_EQ(prefstest::StoredValue(File(), "numCoins"), "40");
  EXPECT_EQ(prefstest::StoredValue(File(), "name"), "x");
  // The player's own values are still in the file, beside the table the store reads.
  RowsOf rows = prefstest::Rows(File(), "SELECT key, value FROM prefs_unreadable ORDER BY key");
  // "big" was set aside although nothing was written over it, while the readable "name" stayed
  // where it was.
  EXPECT_EQ(rows, (RowsOf{{"big", "4294967296"}, {"numCoins", "1234.5"}}));
  // Opening again moves nothing twice.
  ASSERT_TRUE(PlayerPrefs::Open(File()));
  PlayerPrefs::Close();
  // The count stays at 2 because "numCoins" now holds a readable 40, which gives the second Open
  // no reason to move it.
  EXPECT_EQ(prefstest::Rows(File(), "SELECT key FROM prefs_unreadable").size(), 2u);
}

}  // namespace
