// The SQLite file behind PlayerPrefs: opening with an integrity check, moving a damaged file
// aside, loading every value, and committing changes in one transaction.
#pragma once

#include <filesystem>
#include <memory>
#include <span>

#include "engine/prefs/detail/PrefsValues.h"

namespace engine::detail {

enum class CommitResult { Committed, Failed, Damaged };

class PrefsFile {
 public:
  // The file with its values in `loaded`, or null when no file can be used. A damaged file
  // (not a database, truncated, failing the integrity check) is moved aside, never deleted,
  // and a fresh file takes its place.
  static std::unique_ptr<PrefsFile> Open(const std::filesystem::path& path, PrefMap& loaded);
  // Moves this (damaged) file aside and starts a fresh, empty one at the same path.
  static std::unique_ptr<PrefsFile> Replace(std::unique_ptr<PrefsFile> damaged);

  ~PrefsFile();
  PrefsFile(const PrefsFile&) = delete;
  PrefsFile& operator=(const PrefsFile&) = delete;

  // One transaction: everything deleted first when `deleteAll`, then each change.
  CommitResult Commit(bool deleteAll, std::span<const PrefChange> changes);

  const std::filesystem::path& Path() const { return path; }

  // The open database; defined in PrefsFile.cpp only.
  struct Connection;

 private:
  PrefsFile(std::filesystem::path path, std::unique_ptr<Connection> connection);

  std::filesystem::path path;
  std::unique_ptr<Connection> connection;
};

}  // namespace engine::detail
