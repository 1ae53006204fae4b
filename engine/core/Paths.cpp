// XDG base directories and the asset folder lookup.
#include "engine/core/Paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace engine {

namespace {

// Guards the four override paths below, which the setters may change while another thread asks for
// a folder.
std::mutex g_mutex;
fs::path g_dataOverride;
fs::path g_stateOverride;
fs::path g_configOverride;
fs::path g_assetOverride;

// Returns an empty path when the user has no entry or its home is not absolute, which sends Home()
// on to the temporary folder.
fs::path HomeFromPasswordDatabase() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // ERANGE means the entry's strings did not fit, so the buffer doubles and the lookup runs again.
  // Growth stops once it reaches 1 MiB: from 16384 bytes that is six doublings.
  while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  if (found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    // pw_dir points into `buffer`, so the path has to copy the text before the buffer is destroyed
    // here.
    return found->pw_dir;
  }
  return {};
}

// Without HOME the password database names the home; the shared temporary folder is the last
// resort, and then only a folder of this user's own (EnsureDir makes it private).
fs::path Home() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    return home;
  }
  fs::path fromDatabase = HomeFromPasswordDatabase();
  if (!fromDatabase.empty()) {
    return fromDatabase;
  }
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  return (ec ? fs::path("/tmp") : tmp) / ("marrowfell-" + std::to_string(getuid()));
}

// The XDG rule: an unset, empty or relative value means the default.
fs::path XdgDir(const char* var, const char* fallbackUnderHome) {
  const char* v = std::getenv(var);
  if (v != nullptr && v[0] == '/') {
    return fs::path(v) / "marrowfell";
  }
  return Home() / fallbackUnderHome / "marrowfell";
}

// `value` is one of the globals, passed by reference so that it is first read under the lock. The
// inner scope frees the lock before the environment and password lookups, which need none of the
// guarded state.
fs::path Overridden(const fs::path& value, const char* var, const char* fallback) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!value.empty()) {
      return value;
    }
  }
  return XdgDir(var, fallback);
}

// The error_code overload turns a missing path or a failed lookup into false instead of an
// exception. A symlink to a folder counts as a folder.
bool IsDir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

}  // namespace

fs::path Paths::DataDir() { return Overridden(g_dataOverride, "XDG_DATA_HOME", ".local/share"); }
fs::path Paths::StateDir() { return Overridden(g_stateOverride, "XDG_STATE_HOME", ".local/state"); }
fs::path Paths::ConfigDir() { return Overridden(g_configOverride, "XDG_CONFIG_HOME", ".config"); }

fs::path Paths::AssetDir() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_assetOverride.empty()) {
      return g_assetOverride;
    }
  }
  // Unlike the XDG variables, a relative value is accepted here, and neither it nor the override
  // is checked for existence.
  const char* env = std::getenv("MF_ASSET_DIR");
  if (env != nullptr && env[0] != '\0') {
    return env;
  }
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For /opt/game/build/bin/app this gives /opt/game/data. The ".." parts are resolved on the
    // text alone, without touching the disk.
    fs::path beside = (exe.parent_path() / ".." / ".." / "data").lexically_normal();
    if (IsDir(beside)) {
      return beside;
    }
  }
#ifdef MF_SOURCE_DIR
  fs::path source = fs::path(MF_SOURCE_DIR) / "data";
  if (IsDir(source)) {
    return source;
  }
#endif
  // Relative to the working directory and returned unchecked, so callers get a path even when no
  // data folder was found.
  return "data";
}

void Paths::SetDataDirOverride(const fs::path& dir) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_dataOverride = dir;
}

void Paths::SetStateDirOverride(const fs::path& dir) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_stateOverride = dir;
}

void Paths::SetConfigDirOverride(const fs::path& dir) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_configOverride = dir;
}

void Paths::SetAssetDir(const fs::path& dir) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_assetOverride = dir;
}

bool Paths::EnsureDir(const fs::path& dir) {
  if (dir.empty()) {
    return false;
  }
  if (IsDir(dir)) {
    return true;
  }
  fs::path parent = dir.parent_path();
  // Parents are made first because mkdir creates one level only. The recursion ends at an existing
  // folder, at the root (its own parent) or at the empty parent of a relative path.
  if (parent != dir && !parent.empty() && !EnsureDir(parent)) {
    return false;
  }
  // EEXIST is no failure: another process may have made the folder since the check above, or a
  // trailing slash made the recursion create it already. The final IsDir rejects a plain file of
  // that name.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return false;
  }
  return IsDir(dir);
}

bool Paths::CreatePrivateFile(const fs::path& file) {
  // Without O_TRUNC an existing file keeps its contents, and the mode applies only when the file
  // is created.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    return false;
  }
  ::close(fd);
  return true;
}

}  // namespace engine
