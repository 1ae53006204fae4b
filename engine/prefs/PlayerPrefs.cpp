// The one preferences store: values and the set of keys changed since the last Save live in
// memory; the file (when open) only sees them at Save.
#include "engine/prefs/PlayerPrefs.h"

#include <memory>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/prefs/detail/PrefsFile.h"
#include "engine/prefs/detail/PrefsValues.h"

namespace engine {

namespace {

void Warn(const std::string& message) { Debug::LogWarning("PlayerPrefs: " + message); }

// Far below SQLite's own limit, so a value the store accepts can always be saved.
constexpr std::size_t kMaxTextBytes = 64u << 20;

// The difference between memory and file is kept as key names plus a flag, not as old values; Save
// looks up what each changed key holds at that moment.
struct Store {
  detail::PrefMap values;
  detail::PrefKeySet changed;  // set or deleted since the last Save
  bool deleteAll = false;      // DeleteAll since the last Save
  std::unique_ptr<detail::PrefsFile> file;
};

Store& TheStore() {
  static Store store;
  return store;
}

// Replaces whatever the key held, even a value of the other type. Oversized keys or texts are
// refused before the store is touched, so the old value stays.
void Set(std::string_view key, detail::PrefValue value) {
  if (key.size() > kMaxTextBytes ||
      (std::holds_alternative<std::string>(value) && std::get<std::string>(value).size() > kMaxTextBytes)) {
    Warn("value too large to store, ignored");
    return;
  }
  Store& store = TheStore();
  const auto found = store.values.find(key);
  if (found != store.values.end()) {
    found->second = std::move(value);
  } else {
    store.values.emplace(std::string(key), std::move(value));
  }
  if (store.changed.find(key) == store.changed.end()) store.changed.emplace(key);
}

}  // namespace

bool PlayerPrefs::Open(const std::filesystem::path& file) {
  // Must come first: it saves the old values to the old file before the map is refilled from the
  // new one.
  Close();
  Store& store = TheStore();
  store.file = detail::PrefsFile::Open(file, store.values);
  return store.file != nullptr;
}

void PlayerPrefs::Close() {
  Save();
  Store& store = TheStore();
  store.file.reset();
  store.values.clear();
  store.changed.clear();
  store.deleteAll = false;
}

// With no file open there is nothing to write, so the change marks are dropped and the result is
// true.
bool PlayerPrefs::Save() {
  Store& store = TheStore();
  if (store.file && (store.deleteAll || !store.changed.empty())) {
    std::vector<detail::PrefChange> changes;
    changes.reserve(store.changed.size());
    for (const std::string& key : store.changed) {
      const auto found = store.values.find(key);
      // A changed key that is no longer in the map was deleted, which a null value tells Commit.
      // The views and pointers refer into the store, which stays unmodified until Commit returns.
      changes.push_back({key, found != store.values.end() ? &found->second : nullptr});
    }
    detail::CommitResult result = store.file->Commit(store.deleteAll, changes);
    if (result == detail::CommitResult::Damaged) {
      // The file went bad under us: keep it aside and write everything to a fresh one.
      store.file = detail::PrefsFile::Replace(std::move(store.file));
      if (!store.file) return false;
      changes.clear();
      // The fresh file is empty, so the changed keys alone would lose the rest; the whole map is
      // written.
      for (const auto& [key, value] : store.values) changes.push_back({key, &value});
      result = store.file->Commit(true, changes);
    }
    if (result != detail::CommitResult::Committed) return false;
  }
  store.changed.clear();
  store.deleteAll = false;
  return true;
}

std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
  const Store& store = TheStore();
  const auto found = store.values.find(key);
  if (found == store.values.end()) return defaultValue;
  // Null when the key holds text, so a type mismatch gives the default without converting or
  // altering the stored value.
  const auto* value = std::get_if<std::int32_t>(&found->second);
  return value != nullptr ? *value : defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  const Store& store = TheStore();
  const auto found = store.values.find(key);
  if (found == store.values.end()) return std::string(defaultValue);
  const auto* value = std::get_if<std::string>(&found->second);
  return value != nullptr ? *value : std::string(defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool PlayerPrefs::HasKey(std::string_view key) {
  const Store& store = TheStore();
  return store.values.find(key) != store.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  Store& store = TheStore();
  const auto found = store.values.find(key);
  if (found == store.values.end()) return;
  store.values.erase(found);
  // The mark outlives the value, so that Save still knows to delete the row.
  if (store.changed.find(key) == store.changed.end()) store.changed.emplace(key);
}

void PlayerPrefs::DeleteAll() {
  Store& store = TheStore();
  store.values.clear();
  // Earlier marks are covered by the flag. Keys set afterwards are marked anew and written after
  // the wipe: DeleteAll then SetInt("a", 1) leaves just "a" in the file.
  store.changed.clear();
  store.deleteAll = true;
}

}  // namespace engine
