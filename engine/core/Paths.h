// Where things live: the profile (XDG data), logs (XDG state), settings (XDG config) and the
// authored data/ folder. Overrides exist so tests can point each at a temporary folder.
#pragma once

#include <filesystem>

namespace engine {

class Paths {
 public:
  // Without $HOME the home folder comes from the password database.
  // $XDG_DATA_HOME/marrowfell (default ~/.local/share/marrowfell).
  static std::filesystem::path DataDir();
  // $XDG_STATE_HOME/marrowfell (default ~/.local/state/marrowfell).
  static std::filesystem::path StateDir();
  // $XDG_CONFIG_HOME/marrowfell (default ~/.config/marrowfell).
  static std::filesystem::path ConfigDir();
  // The authored data folder: SetAssetDir's value, else $MF_ASSET_DIR, else <exe dir>/../../data,
  // else the source tree's data/, else "data".
  static std::filesystem::path AssetDir();

  // An empty path removes the override.
  static void SetDataDirOverride(const std::filesystem::path& dir);
  static void SetStateDirOverride(const std::filesystem::path& dir);
  static void SetConfigDirOverride(const std::filesystem::path& dir);
  static void SetAssetDir(const std::filesystem::path& dir);

  // Creates the folder and its parents, each new one readable by this user only (0700); true
  // when it exists as a folder afterwards.
  static bool EnsureDir(const std::filesystem::path& dir);
  // Creates the file empty and owner-only (0600) when it is missing; an existing file is left
  // as it is. False when it cannot be opened for writing.
  static bool CreatePrivateFile(const std::filesystem::path& file);
};

}  // namespace engine
