// Built meshes kept on disk by the content hash of their input, so a scene whose geometry has
// not changed loads its mesh instead of building it: <state dir>/navcache/<hash>.bin.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/nav/NavMeshData.h"

namespace engine {

class NavMeshCache {
 public:
  // The newest files are kept; older ones are removed when a new mesh is stored.
  static constexpr int kKeepFiles = 8;
  // A larger file is no mesh of ours.
  static constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

  static std::filesystem::path Directory();
  // False when there is no valid file for this hash: a damaged or crafted file counts as none,
  // whatever its checksum says (NavMeshData::Deserialize checks every tile).
  static bool Load(const std::string& hash, NavMeshData& out);
  // Written to a temporary file and renamed, so a crash never leaves half a file behind.
  static bool Store(const std::string& hash, const NavMeshData& data, std::string* error = nullptr);
};

}  // namespace engine
