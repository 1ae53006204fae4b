// The cache file layout of a built mesh: a small header, the tile blobs, and a checksum.
#include "engine/nav/NavMeshData.h"

#include <DetourNavMesh.h>

#include <cmath>
#include <cstring>
#include <set>
#include <tuple>

#include "engine/nav/detail/ByteWriter.h"
#include "engine/nav/detail/TileCheck.h"

namespace engine {

namespace {
constexpr std::uint32_t kMagic = 0x564E464D;  // "MFNV"
constexpr std::uint32_t kFormatVersion = 1;
// The builder's own limits; dtNavMesh::init refuses grids whose tile and polygon bits together
// leave too few salt bits, but only after allocating the tile array.
constexpr int kMaxGridTiles = 1 << 16;
constexpr int kMaxPolysPerTile = 1 << 16;

// Infinity and NaN both fail here, so one bad component rejects the whole vector.
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Mixes the input eight bytes at a time, then folds in the remaining 0 to 7 bytes singly: 20 bytes
// make two words and four tail steps. The length seeds the hash, so inputs of different size start
// from different states. Changing any step makes existing cache files fail to load.
std::uint64_t Checksum(std::span<const std::uint8_t> bytes) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes.size();
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    // Copied with memcpy because the span's data need not be aligned for a 64-bit read.
    std::uint64_t w;
    std::memcpy(&w, bytes.data() + i, 8);
    h = (h ^ (w * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  for (; i < bytes.size(); ++i) h = (h ^ bytes[i]) * 0x100000001B3ull;
  return h ^ (h >> 32);
}

// A bounds-checked cursor over the file body. A read that does not fit returns false and leaves
// pos where it was.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> b) : bytes(b) {}
  template <class T>
  bool Get(T& v) {
    // pos never passes the end, so this subtraction cannot wrap, whereas adding to pos could.
    if (bytes.size() - pos < sizeof(T)) return false;
    std::memcpy(&v, bytes.data() + pos, sizeof(T));
    pos += sizeof(T);
    return true;
  }
  bool Get(Vector3& v) { return Get(v.x) && Get(v.y) && Get(v.z); }
  std::span<const std::uint8_t> bytes;
  std::size_t pos = 0;
};

}  // namespace

// The order of fields here is the file format. Deserialize reads them back in the same order, so
// the two change together, along with kFormatVersion.
std::vector<std::uint8_t> NavMeshData::Serialize() const {
  nav_detail::ByteWriter w;
  w.Put(kMagic);
  w.Put(kFormatVersion);
  w.Put(static_cast<std::uint32_t>(DT_NAVMESH_VERSION));
  w.Put(origin);
  w.Put(tileWidth);
  w.Put(tileHeight);
  w.Put(maxTiles);
  w.Put(maxPolysPerTile);
  w.Put(boundsMin);
  w.Put(boundsMax);
  w.Put(static_cast<std::uint32_t>(tiles.size()));
  for (auto& t : tiles) {
    w.Put(static_cast<std::uint32_t>(t.size()));
    w.bytes.insert(w.bytes.end(), t.begin(), t.end());
  }
  // The sum is computed before Put appends it, so it covers the header and tiles but not itself.
  w.Put(Checksum(w.bytes));
  return std::move(w.bytes);
}

bool NavMeshData::Deserialize(std::span<const std::uint8_t> bytes, NavMeshData& out) {
  // Guards the subtraction below, which would wrap for input shorter than the checksum.
  if (bytes.size() < sizeof(std::uint64_t)) return false;
  auto body = bytes.first(bytes.size() - sizeof(std::uint64_t));
  std::uint64_t sum;
  std::memcpy(&sum, bytes.data() + body.size(), sizeof sum);
  if (sum != Checksum(body)) return false;

  Reader r(body);
  std::uint32_t magic = 0, version = 0, detour = 0, count = 0;
  NavMeshData d;
  if (!r.Get(magic) || !r.Get(version) || !r.Get(detour)) return false;
  if (magic != kMagic || version != kFormatVersion || detour != DT_NAVMESH_VERSION) return false;
  if (!r.Get(d.origin) || !r.Get(d.tileWidth) || !r.Get(d.tileHeight) || !r.Get(d.maxTiles) ||
      !r.Get(d.maxPolysPerTile) || !r.Get(d.boundsMin) || !r.Get(d.boundsMax) || !r.Get(count))
    return false;
  // A matching checksum only says the file is whole, not that we wrote it: every number that
  // reaches Detour is checked as well.
  if (d.maxTiles < 1 || d.maxTiles > kMaxGridTiles || d.maxPolysPerTile < 1 || d.maxPolysPerTile > kMaxPolysPerTile ||
      count > static_cast<std::uint32_t>(d.maxTiles) || !(d.tileWidth > 0) || !(d.tileHeight > 0) ||
      !std::isfinite(d.tileWidth) || !std::isfinite(d.tileHeight) || !Finite(d.origin) || !Finite(d.boundsMin) ||
      !Finite(d.boundsMax))
    return false;
  // count is at most maxTiles by now, so a forged count cannot ask for a huge allocation.
  d.tiles.reserve(count);
  // Grid cells and layers taken so far; a second tile at the same x, y and layer fails the load.
  std::set<std::tuple<int, int, int>> places;
  std::string why;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t size = 0;
    // Compared with the bytes left rather than by adding to pos, so a size near the 32-bit limit
    // is simply refused.
    if (!r.Get(size) || size > body.size() - r.pos) return false;
    d.tiles.emplace_back(body.begin() + static_cast<std::ptrdiff_t>(r.pos),
                         body.begin() + static_cast<std::ptrdiff_t>(r.pos + size));
    r.pos += size;
    if (!nav_detail::CheckTile(d.tiles.back(), d.maxPolysPerTile, why)) return false;
    dtMeshHeader h;
    std::memcpy(&h, d.tiles.back().data(), sizeof h);
    if (!places.emplace(h.x, h.y, h.layer).second) return false;
  }
  // Bytes left over after the last tile mean the counts do not match the content.
  if (r.pos != body.size()) return false;
  // The caller's mesh is replaced only here, so every failure above leaves it untouched.
  out = std::move(d);
  return true;
}

}  // namespace engine
