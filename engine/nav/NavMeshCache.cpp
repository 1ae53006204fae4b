// Cache files: named by their input's digest, written whole or not at all, read with a bound.
#include "engine/nav/NavMeshCache.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/core/Paths.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// Only our own hex digests name files, so no input can point the path elsewhere.
bool ValidHash(const std::string& h) {
  return !h.empty() && h.size() <= 128 &&
         std::all_of(h.begin(), h.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void Prune(const fs::path& dir) {
  std::error_code ec;
  std::vector<std::pair<fs::file_time_type, fs::path>> files;
  for (auto& e : fs::directory_iterator(dir, ec)) {
    if (e.path().extension() != ".bin") continue;
    auto t = fs::last_write_time(e.path(), ec);
    if (!ec) files.emplace_back(t, e.path());
  }
  if (files.size() <= static_cast<std::size_t>(NavMeshCache::kKeepFiles)) return;
  std::sort(files.begin(), files.end(), [](auto& a, auto& b) { return a.first > b.first; });
  for (std::size_t i = NavMeshCache::kKeepFiles; i < files.size(); ++i) fs::remove(files[i].second, ec);
}
}  // namespace

fs::path NavMeshCache::Directory() { return Paths::StateDir() / "navcache"; }

bool NavMeshCache::Load(const std::string& hash, NavMeshData& out) {
  if (!ValidHash(hash)) return false;
  const fs::path file = Directory() / (hash + ".bin");
  // Only a regular file of a plausible size is read; anything else is rebuilt over.
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return false;
  const auto size = fs::file_size(file, ec);
  if (ec || size > kMaxFileBytes) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.gcount() != static_cast<std::streamsize>(bytes.size()) || in.peek() != std::ifstream::traits_type::eof()) return false;
  return NavMeshData::Deserialize(bytes, out);
}

bool NavMeshCache::Store(const std::string& hash, const NavMeshData& data, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (!ValidHash(hash)) return fail("not a cache key");
  const fs::path dir = Directory();
  if (!Paths::EnsureDir(dir)) return fail("cannot create " + dir.string());
  const fs::path file = dir / (hash + ".bin");
  const fs::path tmp = dir / (hash + ".tmp");
  const std::vector<std::uint8_t> bytes = data.Serialize();
  {
    // Owner-only, like everything else in the state folder.
    std::error_code gone;
    fs::remove(tmp, gone);
    Paths::CreatePrivateFile(tmp);
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::error_code ec;
      fs::remove(tmp, ec);
      return fail("cannot write " + tmp.string());
    }
  }
  std::error_code ec;
  fs::rename(tmp, file, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return fail("cannot rename " + tmp.string());
  }
  Prune(dir);
  return true;
}

}  // namespace engine
