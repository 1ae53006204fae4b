// A temporary directory per test, and direct looks at the database behind PlayerPrefs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"

namespace prefstest {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& Path() const { return path; }
  std::vector<std::string> FileNames() const;

 private:
  std::filesystem::path path;
};

// A fresh directory for each test; the store is closed (and emptied) after it.
class PrefsTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::PlayerPrefs::Close(); }
  std::filesystem::path File() const { return dir.Path() / "prefs.sqlite3"; }

  TempDir dir;
};

// What is committed in the file, read through a separate connection: the value as text, or
// empty when the key is not stored.
std::optional<std::string> StoredValue(const std::filesystem::path& file, const std::string& key);
// Every row of a query, each column as text ("" for NULL).
std::vector<std::vector<std::string>> Rows(const std::filesystem::path& file, const std::string& sql);
// "ok" when the file passes SQLite's integrity check.
std::string IntegrityCheck(const std::filesystem::path& file);
// Runs SQL on the file through a separate connection.
void RunSql(const std::filesystem::path& file, const std::string& sql);

// Takes the file's write lock through a separate connection, signals `locked`, and holds the lock
// until `release` is ready.
void HoldWriteLock(const std::filesystem::path& file, std::promise<void>& locked, std::future<void> release);

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace prefstest
