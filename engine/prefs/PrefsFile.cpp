// SQLite side of stored preferences. WAL journal with synchronous=NORMAL: a commit is in the
// WAL before Save returns, so a killed process loses nothing it saved; only a power cut can
// drop the last commits (never corrupting the file), and no Save waits on an fsync.
#include "engine/prefs/detail/PrefsFile.h"

#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <sqlite3.h>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"

namespace engine::detail {

namespace {

void Warn(const std::string& message) { Debug::LogWarning("PlayerPrefs: " + message); }

// How long SQLite waits for another connection's lock before it reports busy, which counts as
// Unavailable and not as damage.
constexpr int kBusyTimeoutMs = 250;

// Decides the file's fate: a Damaged one is moved aside and replaced, an Unavailable one stays
// where it is and the store runs in memory.
enum class Outcome { Usable, Damaged, Unavailable };

// Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
// 0xFF is 11, SQLITE_CORRUPT.
bool IsDamage(int rc) {
  const int primary = rc & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

std::string PathText(const std::filesystem::path& path) { return path.string(); }

}  // namespace

// Owns the database handle and the three statements that Commit reuses for each save. They are
// prepared once, at the end of TryOpen, when the prefs table is sure to exist.
struct PrefsFile::Connection {
  sqlite3* db = nullptr;
  Statement upsert;
  Statement remove;
  Statement removeAll;
  // A damaged file is closed as it is: no checkpoint writes the WAL into it.
  bool leaveUntouched = false;

  ~Connection() {
    // Members are destroyed only after this body, so the statements are finalised by hand:
    // sqlite3_close refuses with SQLITE_BUSY while any are left, and the handle would stay open.
    upsert.reset();
    remove.reset();
    removeAll.reset();
    if (db == nullptr) return;
    if (leaveUntouched) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
  }

  // SQLite leaves the handle null only when it could not allocate one, hence the fixed text.
  std::string Error() const { return db != nullptr ? sqlite3_errmsg(db) : "out of memory"; }

  int Prepare(const char* sql, Statement& out) const {
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    // Takes ownership on failure too, when SQLite has set the pointer to null.
    out.reset(statement);
    return rc;
  }

  // Runs a statement to its end; the first column of its first row goes to `firstColumn`.
  int Run(const char* sql, std::string* firstColumn = nullptr) const {
    Statement statement;
    int rc = Prepare(sql, statement);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
      if (first && firstColumn != nullptr) {
        const auto* text = sqlite3_column_text(statement.get(), 0);
        *firstColumn = text != nullptr ? reinterpret_cast<const char*>(text) : "";
      }
      first = false;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }
};

namespace {

struct Attempt {
  Outcome outcome = Outcome::Unavailable;
  std::unique_ptr<PrefsFile::Connection> connection;
  std::string reason;
};

// `connection` is an rvalue reference, so nothing moves until the body runs. Callers can therefore
// pass connection->Error() in the same call, whatever order the arguments are evaluated in. The
// connection must not be null when the code means damage.
Attempt Failed(std::unique_ptr<PrefsFile::Connection>&& connection, int rc, std::string reason) {
  Attempt attempt;
  attempt.outcome = IsDamage(rc) ? Outcome::Damaged : Outcome::Unavailable;
  attempt.reason = std::move(reason);
  attempt.connection = std::move(connection);
  // Set before the attempt is handed back, because just destroying the connection would otherwise
  // checkpoint its WAL into the damaged file.
  if (attempt.outcome == Outcome::Damaged) attempt.connection->leaveUntouched = true;
  return attempt;
}

// Reads every row; values that are neither an int32 nor text are left out.
int LoadValues(const PrefsFile::Connection& connection, PrefMap& loaded, int& skipped) {
  Statement select;
  int rc = connection.Prepare("SELECT key, value FROM prefs", select);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    // Asked for after the text, so that it counts the bytes of the UTF-8 form. Building the string
    // from this length keeps embedded zero bytes.
    const int keyBytes = sqlite3_column_bytes(select.get(), 0);
    if (keyText == nullptr) {
      ++skipped;
      continue;
    }
    std::string key(keyText, static_cast<std::size_t>(keyBytes));
    switch (sqlite3_column_type(select.get(), 1)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 value = sqlite3_column_int64(select.get(), 1);
        // SQLite integers have 64 bits: 2147483647 loads, while 2147483648 is counted as skipped
        // instead of being cut to a wrong int32.
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
          ++skipped;
        } else {
          loaded.insert_or_assign(std::move(key), PrefValue(static_cast<std::int32_t>(value)));
        }
        break;
      }
      case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
        const int bytes = sqlite3_column_bytes(select.get(), 1);
        loaded.insert_or_assign(std::move(key),
                                PrefValue(std::string(text != nullptr ? text : "", static_cast<std::size_t>(bytes))));
        break;
      }
      // Reals, blobs and nulls end up here. A non-zero count is what makes TryOpen call
      // MoveUnreadableAside.
      default: ++skipped;
    }
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A key as it may appear in a log line: control characters become '?', long keys are cut.
std::string Printable(std::string text) {
  // Counted in bytes: a key of 100 becomes 83, the first 80 and three dots.
  if (text.size() > 80) text = text.substr(0, 80) + "...";
  // The cast matters where char is signed: bytes of 0x80 and above would be negative, pass as
  // below 0x20 and turn UTF-8 text into question marks.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return text;
}

// The rows LoadValues cannot read, as an SQL condition on `value`.
constexpr const char* kUnreadable =
    "NOT (typeof(value) = 'text' OR (typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647))";

// A stored value of a type we cannot read is the player's data all the same: it moves to the
// prefs_unreadable table (with a log line per key) so that a default written under its key
// later never replaces it. Everything or nothing moves.
int MoveUnreadableAside(const PrefsFile::Connection& connection, const std::filesystem::path& path) {
  // Takes the write lock at the start, so the rows listed, copied and deleted below are the same
  // set; no other connection can write in between.
  int rc = connection.Run("BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return rc;
  const auto fail = [&](int code) {
    sqlite3_exec(connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
    return code;
  };
  rc = connection.Run("CREATE TABLE IF NOT EXISTS prefs_unreadable (key TEXT NOT NULL, value, moved TEXT NOT NULL)");
  if (rc != SQLITE_OK) return fail(rc);
  Statement list;
  rc = connection.Prepare((std::string("SELECT key, typeof(value) FROM prefs WHERE ") + kUnreadable).c_str(), list);
  if (rc != SQLITE_OK) return fail(rc);
  // Collected now but logged only after COMMIT, so a move that was rolled back is not announced as
  // done.
  std::vector<std::string> moved;
  while ((rc = sqlite3_step(list.get())) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0));
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 1));
    moved.push_back("\"" + Printable(key != nullptr ? key : "") + "\" (" + (type != nullptr ? type : "?") + ")");
  }
  // Ends the read of prefs before rows are deleted from it, and before any rollback.
  list.reset();
  if (rc != SQLITE_DONE) return fail(rc);
  rc = connection.Run(
      (std::string("INSERT INTO prefs_unreadable (key, value, moved) SELECT key, value, datetime('now') "
                   "FROM prefs WHERE ") +
       kUnreadable)
          .c_str());
  // Each step runs only if the one before succeeded. A failed copy therefore never reaches the
  // DELETE, and a failed COMMIT is rolled back with both tables as they were.
  if (rc == SQLITE_OK) rc = connection.Run((std::string("DELETE FROM prefs WHERE ") + kUnreadable).c_str());
  if (rc == SQLITE_OK) rc = connection.Run("COMMIT");
  if (rc != SQLITE_OK) return fail(rc);
  for (const std::string& what : moved)
    Warn("the stored value of " + what + " in " + PathText(path) +
         " cannot be read; moved it to the table prefs_unreadable and using the default");
  return SQLITE_OK;
}

// Opens in a fixed order: check, read, and only then the steps that write (journal mode, table,
// moving unreadable rows). Damage found by the check or the read is thus reported before the file
// has been changed. The outcome tells the caller whether to use, replace or leave the file.
Attempt TryOpen(const std::filesystem::path& path, PrefMap& loaded) {
  auto connection = std::make_unique<PrefsFile::Connection>();
  int rc = sqlite3_open_v2(PathText(path).c_str(), &connection->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr);
  if (rc != SQLITE_OK) return Failed(std::move(connection), rc, connection->Error());
  // From here on results can be extended codes, which is why comparisons with a primary code mask
  // with 0xFF first.
  sqlite3_extended_result_codes(connection->db, 1);
  sqlite3_busy_timeout(connection->db, kBusyTimeoutMs);

  // Checked before anything writes to the file, so a damaged one is moved aside unchanged.
  std::string check;
  // The argument stops the check at the first problem. A sound database yields the single row
  // "ok"; other text describes the fault and becomes part of the reason.
  rc = connection->Run("PRAGMA integrity_check(1)", &check);
  if (rc != SQLITE_OK) return Failed(std::move(connection), rc, connection->Error());
  if (check != "ok") return Failed(std::move(connection), SQLITE_CORRUPT, "integrity check: " + check);

  // Read before the journal mode is set, for the same reason.
  std::string tables;
  // Run hands back text, so the count is compared as "0". A new, empty database has no prefs table
  // yet and skips loading; that is not an error.
  rc = connection->Run("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", &tables);
  int skipped = 0;
  if (rc == SQLITE_OK && tables != "0") rc = LoadValues(*connection, loaded, skipped);
  // A database whose prefs table has another shape is a file we cannot read: damaged.
  if ((rc & 0xFF) == SQLITE_ERROR) rc = SQLITE_CORRUPT;
  if (rc != SQLITE_OK) {
    // Rows read before the error would otherwise remain as a partial set of values.
    loaded.clear();
    return Failed(std::move(connection), rc, connection->Error());
  }

  std::string journal;
  rc = connection->Run("PRAGMA journal_mode=WAL", &journal);
  if (rc != SQLITE_OK) return Failed(std::move(connection), rc, connection->Error());
  if (journal != "wal") Warn("no WAL journal for " + PathText(path) + " (" + journal + "); saving anyway");
  rc = connection->Run("PRAGMA synchronous=NORMAL");
  if (rc == SQLITE_OK)
    rc = connection->Run("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
  if (rc != SQLITE_OK) return Failed(std::move(connection), rc, connection->Error());

  // Runs only when LoadValues left something out, so an ordinary start does no extra write. A
  // failure here gives up the open, since going on would let a later save overwrite those rows.
  if (skipped > 0) {
    rc = MoveUnreadableAside(*connection, path);
    if (rc != SQLITE_OK) {
      loaded.clear();
      return Failed(std::move(connection), rc, "moving unreadable values aside: " + connection->Error());
    }
  }

  // Replacing lets one statement serve both new and existing keys, so Commit need not know which
  // it has.
  rc = connection->Prepare("INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", connection->upsert);
  if (rc == SQLITE_OK) rc = connection->Prepare("DELETE FROM prefs WHERE key = ?1", connection->remove);
  if (rc == SQLITE_OK) rc = connection->Prepare("DELETE FROM prefs", connection->removeAll);
  if (rc != SQLITE_OK) return Failed(std::move(connection), rc, connection->Error());

  Attempt attempt;
  attempt.outcome = Outcome::Usable;
  attempt.connection = std::move(connection);
  return attempt;
}

std::string LocalTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// The overload with an error code does not throw; a path that cannot be examined counts as absent.
bool Exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, const char* suffix) {
  std::filesystem::path result = path;
  result += suffix;
  return result;
}

// Renames the file and its -wal and -shm to "<name>.damaged-<stamp>" (never over an existing
// file). Empty when the file or its WAL stays in place: a fresh file would take that WAL in.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path) {
  const std::string stamp = LocalTimeStamp();
  std::filesystem::path target;
  for (int n = 1;; ++n) {
    // Bounds the search. The first try has no number, the second ends in "-2", and after 1000
    // taken names the file stays where it is.
    if (n > 1000) return std::nullopt;
    target = path;
    target += ".damaged-" + stamp + (n > 1 ? "-" + std::to_string(n) : "");
    // All three names must be free, because a rename on POSIX silently replaces an existing
    // target.
    if (!Exists(target) && !Exists(WithSuffix(target, "-wal")) && !Exists(WithSuffix(target, "-shm"))) break;
  }
  std::error_code error;
  std::filesystem::rename(path, target, error);
  if (error) return std::nullopt;
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::filesystem::path side = WithSuffix(path, suffix);
    if (!Exists(side)) continue;
    std::filesystem::rename(side, WithSuffix(target, suffix), error);
    // Only the WAL is essential: it may hold commits that are not in the main file, and it must
    // not meet a fresh one. The -shm is an index that SQLite can rebuild from the WAL.
    if (error && suffix == std::string_view("-wal")) return std::nullopt;
  }
  return target;
}

// The caller must have closed the damaged connection first, as the files are renamed here. The
// fresh file gets one attempt; if that fails too the result is null, so a disk that keeps failing
// cannot cause a loop.
std::unique_ptr<PrefsFile::Connection> StartFresh(const std::filesystem::path& path, const std::string& reason) {
  const auto aside = MoveAside(path);
  if (!aside) {
    Warn(PathText(path) + " is damaged (" + reason + ") and could not be moved aside; preferences stay in memory");
    return nullptr;
  }
  Warn(PathText(path) + " is damaged (" + reason + "); moved it aside to " + PathText(*aside) +
       " and started with defaults");
  // Receives nothing from a new file; TryOpen just needs a map to fill. The caller's values are
  // left alone, which lets Save write them out again after Replace.
  PrefMap none;
  Paths::CreatePrivateFile(path);
  Attempt fresh = TryOpen(path, none);
  if (fresh.outcome != Outcome::Usable) {
    Warn("cannot start a fresh " + PathText(path) + " (" + fresh.reason + "); preferences stay in memory");
    return nullptr;
  }
  return std::move(fresh.connection);
}

}  // namespace

PrefsFile::PrefsFile(std::filesystem::path filePath, std::unique_ptr<Connection> open)
    : path(std::move(filePath)), connection(std::move(open)) {}

// Defined here because destroying the unique_ptr needs the complete Connection, which the header
// only declares.
PrefsFile::~PrefsFile() = default;

std::unique_ptr<PrefsFile> PrefsFile::Open(const std::filesystem::path& path, PrefMap& loaded) {
  loaded.clear();
  if (path.has_parent_path()) Paths::EnsureDir(path.parent_path());
  // Owner-only before SQLite creates it; its -wal and -shm take the same mode.
  Paths::CreatePrivateFile(path);
  Attempt attempt = TryOpen(path, loaded);
  if (attempt.outcome == Outcome::Usable) {
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<PrefsFile>(new PrefsFile(path, std::move(attempt.connection)));
  }
  if (attempt.outcome == Outcome::Unavailable) {
    Warn("cannot use " + PathText(path) + " (" + attempt.reason + "); preferences stay in memory");
    return nullptr;
  }
  // Closes the database before its files are renamed; leaveUntouched is already set by Failed.
  attempt.connection.reset();
  auto fresh = StartFresh(path, attempt.reason);
  if (!fresh) return nullptr;
  return std::unique_ptr<PrefsFile>(new PrefsFile(path, std::move(fresh)));
}

std::unique_ptr<PrefsFile> PrefsFile::Replace(std::unique_ptr<PrefsFile> damaged) {
  // Path and reason are copied out because the object holding them is destroyed before the new
  // file is started.
  const std::filesystem::path path = damaged->path;
  const std::string reason = damaged->connection->Error();
  damaged->connection->leaveUntouched = true;
  damaged.reset();
  auto fresh = StartFresh(path, reason);
  if (!fresh) return nullptr;
  return std::unique_ptr<PrefsFile>(new PrefsFile(path, std::move(fresh)));
}

CommitResult PrefsFile::Commit(bool deleteAll, std::span<const PrefChange> changes) {
  sqlite3* db = connection->db;
  const auto fail = [&](int rc) {
    // Read before the ROLLBACK, which would replace the connection's error text. When BEGIN itself
    // failed there is no transaction to undo and the rollback's own error is ignored.
    Warn("saving to " + PathText(path) + " failed: " + connection->Error());
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return IsDamage(rc) ? CommitResult::Damaged : CommitResult::Failed;
  };
  const auto stepAndReset = [](sqlite3_stmt* statement) {
    // The step's result is kept across the reset. Clearing the bindings drops pointers into the
    // caller's strings, which are bound without a copy, and readies the statement for the next
    // change.
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc;
  };

  // Asks for the write lock up front, so a busy database fails here, after the timeout, before any
  // change has been applied.
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  // The wipe precedes the changes, so values set after a DeleteAll survive it.
  if (deleteAll && (rc = stepAndReset(connection->removeAll.get())) != SQLITE_DONE) return fail(rc);
  for (const PrefChange& change : changes) {
    sqlite3_stmt* statement = change.value != nullptr ? connection->upsert.get() : connection->remove.get();
    // SQLITE_STATIC makes no copy, so the key must live until the step below; the caller's views
    // do. Only the upsert has a second parameter, so a deletion binds nothing more.
    rc = sqlite3_bind_text64(statement, 1, change.key.data(), change.key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc == SQLITE_OK && change.value != nullptr) {
      if (const auto* number = std::get_if<std::int32_t>(change.value)) {
        rc = sqlite3_bind_int(statement, 2, *number);
      } else {
        const std::string& text = std::get<std::string>(*change.value);
        rc = sqlite3_bind_text64(statement, 2, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
      }
    }
    if (rc != SQLITE_OK) {
      sqlite3_clear_bindings(statement);
      return fail(rc);
    }
    if ((rc = stepAndReset(statement)) != SQLITE_DONE) return fail(rc);
  }
  rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  return CommitResult::Committed;
}

}  // namespace engine::detail
