// Paths: XDG variables, overrides and the asset folder lookup.
#include "engine/core/Paths.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace engine {
namespace {

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
 public:
  // A null value removes the variable. The old value is copied into a string first, because setenv
  // may invalidate the pointer getenv returned.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      old_ = old;
    }
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Guards on the same name must nest: they are destroyed in reverse order, so the first one made
  // restores the original value last.
  ~EnvVar() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, perhaps after a later change.
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  // Held as a bare pointer, so the name must outlive the guard; string literals do.
  const char* name_;
  // Empty means the variable was not set, which differs from being set to nothing.
  std::optional<std::string> old_;
};

TEST(Paths, XdgVariablesAndTheirDefaults) {
  EnvVar home("HOME", "/home/tester");
  {
    EnvVar data("XDG_DATA_HOME", "/xdg/data");
    EnvVar state("XDG_STATE_HOME", "/xdg/state");
    EnvVar config("XDG_CONFIG_HOME", "/xdg/config");
    EXPECT_EQ(Paths::DataDir(), "/xdg/data/marrowfell");
    EXPECT_EQ(Paths::StateDir(), "/xdg/state/marrowfell");
    EXPECT_EQ(Paths::ConfigDir(), "/xdg/config/marrowfell");
  }
  EnvVar data("XDG_DATA_HOME", nullptr);
  // A relative path is ignored, so the default under HOME applies.
  EnvVar state("XDG_STATE_HOME", "relative/ignored");
  EnvVar config("XDG_CONFIG_HOME", "");
  EXPECT_EQ(Paths::DataDir(), "/home/tester/.local/share/marrowfell");
  EXPECT_EQ(Paths::StateDir(), "/home/tester/.local/state/marrowfell");
  EXPECT_EQ(Paths::ConfigDir(), "/home/tester/.config/marrowfell");
}

TEST(Paths, WithoutHomeThePasswordDatabaseNamesIt) {
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  // Copied at once, since getpwuid may reuse its result buffer on a later call.
  const std::filesystem::path home = entry->pw_dir;
  EnvVar noHome("HOME", nullptr);
  EnvVar data("XDG_DATA_HOME", nullptr);
  EnvVar state("XDG_STATE_HOME", nullptr);
  EnvVar config("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(Paths::DataDir(), home / ".local/share/marrowfell");
  EXPECT_EQ(Paths::StateDir(), home / ".local/state/marrowfell");
  EXPECT_EQ(Paths::ConfigDir(), home / ".config/marrowfell");
  // A relative HOME is passed over like a missing one. This guard ends before noHome, which then
  // puts the real value back.
  EnvVar relativeHome("HOME", "relative");
  EXPECT_EQ(Paths::DataDir(), home / ".local/share/marrowfell");
}

TEST(Paths, OverridesWinUntilCleared) {
  EnvVar data("XDG_DATA_HOME", "/xdg/data");
  Paths::SetDataDirOverride("/tmp/profile-under-test");
  // The override is returned as it is, with no application folder added.
  EXPECT_EQ(Paths::DataDir(), "/tmp/profile-under-test");
  // An empty path clears the override, which would otherwise last into later tests.
  Paths::SetDataDirOverride({});
  EXPECT_EQ(Paths::DataDir(), "/xdg/data/marrowfell");
}

TEST(Paths, AssetDirLookupOrder) {
  {
    EnvVar env("MF_ASSET_DIR", "/from/env");
    EXPECT_EQ(Paths::AssetDir(), "/from/env");
    Paths::SetAssetDir("/from/override");
    EXPECT_EQ(Paths::AssetDir(), "/from/override");
    Paths::SetAssetDir({});
  }
  // With neither override nor variable in place, the lookup has to search for the folder.
  EnvVar env("MF_ASSET_DIR", nullptr);
  // Tests run from a build folder, so the source tree's data/ is found.
  EXPECT_TRUE(std::filesystem::is_directory(Paths::AssetDir())) << Paths::AssetDir();
  EXPECT_EQ(Paths::AssetDir().filename(), "data");
}

TEST(Paths, EnsureDirMakesNestedFolders) {
  auto root = std::filesystem::path(::testing::TempDir()) / "mf_paths_test";
  // Removes what an interrupted run may have left, so the folders are really created here.
  std::filesystem::remove_all(root);
  EXPECT_TRUE(Paths::EnsureDir(root / "a" / "b"));
  EXPECT_TRUE(Paths::EnsureDir(root / "a" / "b"));  // already there
  EXPECT_FALSE(Paths::EnsureDir("/proc/no/such/place"));
  std::filesystem::remove_all(root);
}

TEST(Paths, NewFoldersAndFilesAreOwnerOnly) {
  namespace fs = std::filesystem;
  auto root = fs::path(::testing::TempDir()) / "mf_paths_private";
  fs::remove_all(root);
  // This umask would allow 755 folders and 644 files, so owner-only modes must come from the code
  // under test. It is process-wide, hence the restore before the checks.
  const mode_t old = umask(022);
  EXPECT_TRUE(Paths::EnsureDir(root / "a"));
  EXPECT_TRUE(Paths::CreatePrivateFile(root / "a" / "f"));
  umask(old);
  // The parent made along the way must be private too, not just the last folder.
  for (const fs::path& d : {root, root / "a"}) {
    // The mask drops bits such as setgid, which a folder can inherit from its parent.
    EXPECT_EQ(fs::status(d).permissions() & fs::perms::all, fs::perms::owner_all) << d;
  }
  EXPECT_EQ(fs::status(root / "a" / "f").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // A missing parent folder is a failure; it is not created.
  EXPECT_FALSE(Paths::CreatePrivateFile(root / "missing" / "f"));
  fs::remove_all(root);
}

}  // namespace
}  // namespace engine
