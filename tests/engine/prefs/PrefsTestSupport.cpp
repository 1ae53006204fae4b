// Temporary directories and a second SQLite connection for looking at what was committed.
#include "tests/engine/prefs/PrefsTestSupport.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace prefstest {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mf-prefs-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and pattern
  // then holds the name of the new directory.
  const char* made = mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr);
  path = pattern;
}

TempDir::~TempDir() {
  // With an error_code, remove_all reports a failed removal there and does not throw out of the
  // destructor.
  std::error_code error;
  std::filesystem::remove_all(path, error);
}

std::vector<std::string> TempDir::FileNames() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename().string());
  // directory_iterator gives no particular order. Sorting lets tests compare the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// Closes the database at the end of the scope. Statements must be finalized before that, since
// sqlite3_close refuses to close a connection that still has some.
struct Connection {
  explicit Connection(const std::filesystem::path& file) {
    // The create flag lets RunSql build a database where no file exists yet, as
    // DatabaseOfAnotherShape does.
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
  }
  ~Connection() { sqlite3_close(db); }
  sqlite3* db = nullptr;
};

}  // namespace

std::optional<std::string> StoredValue(const std::filesystem::path& file, const std::string& key) {
  Connection connection(file);
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(connection.db, "SELECT value FROM prefs WHERE key = ?1", -1, &statement, nullptr),
            SQLITE_OK);
  // Binding the key with its length means that quotes or zero bytes in it need no escaping.
  sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  std::optional<std::string> value;
  if (sqlite3_step(statement) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    // The byte count is asked for after the text, so it is the length of the UTF-8 form, and zero
    // bytes inside the value are kept.
    value = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
  }
  sqlite3_finalize(statement);
  return value;
}

std::vector<std::vector<std::string>> Rows(const std::filesystem::path& file, const std::string& sql) {
  Connection connection(file);
  sqlite3_stmt* statement = nullptr;
  std::vector<std::vector<std::string>> rows;
  EXPECT_EQ(sqlite3_prepare_v2(connection.db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
      << sqlite3_errmsg(connection.db);
  // After a failed prepare the statement is null, so the caller gets no rows besides the recorded
  // failure.
  while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
    auto& row = rows.emplace_back();
    for (int c = 0; c < sqlite3_column_count(statement); ++c) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
      row.emplace_back(text != nullptr ? text : "");
    }
  }
  sqlite3_finalize(statement);
  return rows;
}

std::string IntegrityCheck(const std::filesystem::path& file) {
  Connection connection(file);
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(connection.db, "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK) {
    // Damage can already make the prepare fail. The error text is returned in place of a result,
    // so a comparison with "ok" fails and shows the reason.
    return sqlite3_errmsg(connection.db);
  }
  std::string result;
  // SQLite answers with a single row "ok" or with one row per problem. The problems are joined
  // without a separator.
  while (sqlite3_step(statement) == SQLITE_ROW)
    result += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  sqlite3_finalize(statement);
  return result;
}

void RunSql(const std::filesystem::path& file, const std::string& sql) {
  Connection connection(file);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(connection.db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // sqlite3_exec allocates the message, so it is freed here. sqlite3_free accepts null, which is
  // what a successful run leaves.
  sqlite3_free(error);
}

// Blocks its thread until release is ready, so it must run on a different thread from the one that
// fulfils that promise.
void HoldWriteLock(const std::filesystem::path& file, std::promise<void>& locked, std::future<void> release) {
  Connection connection(file);
  // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first write.
  // The signal below therefore means that the lock is held.
  EXPECT_EQ(sqlite3_exec(connection.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  locked.set_value();
  release.wait();
  sqlite3_exec(connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  // The stream is flushed and closed when the function returns, so the caller can open the file
  // straight away.
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace prefstest
