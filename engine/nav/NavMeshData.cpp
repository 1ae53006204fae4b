// The cache file layout of a built mesh: a small header, the tile blobs, and a checksum.
#include "engine/nav/NavMeshData.h"

#include <DetourNavMesh.h>

#include <cstring>
#include <type_traits>

namespace engine {

namespace {
constexpr std::uint32_t kMagic = 0x564E464D;  // "MFNV"
constexpr std::uint32_t kFormatVersion = 1;

std::uint64_t Checksum(std::span<const std::uint8_t> bytes) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes.size();
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, bytes.data() + i, 8);
    h = (h ^ (w * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  for (; i < bytes.size(); ++i) h = (h ^ bytes[i]) * 0x100000001B3ull;
  return h ^ (h >> 32);
}

class Writer {
 public:
  template <class T>
  void Put(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof(T));
  }
  void Put(const Vector3& v) {
    Put(v.x);
    Put(v.y);
    Put(v.z);
  }
  std::vector<std::uint8_t> out;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> b) : bytes(b) {}
  template <class T>
  bool Get(T& v) {
    if (bytes.size() - pos < sizeof(T)) return false;
    std::memcpy(&v, bytes.data() + pos, sizeof(T));
    pos += sizeof(T);
    return true;
  }
  bool Get(Vector3& v) { return Get(v.x) && Get(v.y) && Get(v.z); }
  std::span<const std::uint8_t> bytes;
  std::size_t pos = 0;
};

int Align4(int x) { return (x + 3) & ~3; }

// The size Detour expects of a tile with this header, laid out as dtCreateNavMeshData writes it.
bool TileLooksValid(const std::vector<std::uint8_t>& tile) {
  if (tile.size() < sizeof(dtMeshHeader)) return false;
  dtMeshHeader h;
  std::memcpy(&h, tile.data(), sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
  const int counts[] = {h.vertCount, h.polyCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                        h.detailTriCount, h.bvNodeCount, h.offMeshConCount};
  for (int c : counts)
    if (c < 0 || c > (1 << 24)) return false;
  long long size = Align4(sizeof(dtMeshHeader));
  size += Align4(static_cast<int>(sizeof(float)) * 3 * h.vertCount);
  size += Align4(static_cast<int>(sizeof(dtPoly)) * h.polyCount);
  size += Align4(static_cast<int>(sizeof(dtLink)) * h.maxLinkCount);
  size += Align4(static_cast<int>(sizeof(dtPolyDetail)) * h.detailMeshCount);
  size += Align4(static_cast<int>(sizeof(float)) * 3 * h.detailVertCount);
  size += Align4(4 * h.detailTriCount);
  size += Align4(static_cast<int>(sizeof(dtBVNode)) * h.bvNodeCount);
  size += Align4(static_cast<int>(sizeof(dtOffMeshConnection)) * h.offMeshConCount);
  return size == static_cast<long long>(tile.size()) && h.offMeshBase == h.polyCount - h.offMeshConCount;
}
}  // namespace

std::vector<std::uint8_t> NavMeshData::Serialize() const {
  Writer w;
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
    w.out.insert(w.out.end(), t.begin(), t.end());
  }
  w.Put(Checksum(w.out));
  return std::move(w.out);
}

bool NavMeshData::Deserialize(std::span<const std::uint8_t> bytes, NavMeshData& out) {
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
  if (count > static_cast<std::uint32_t>(d.maxTiles) || d.tileWidth <= 0 || d.tileHeight <= 0) return false;
  d.tiles.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t size = 0;
    if (!r.Get(size) || size > body.size() - r.pos) return false;
    d.tiles.emplace_back(body.begin() + static_cast<std::ptrdiff_t>(r.pos),
                         body.begin() + static_cast<std::ptrdiff_t>(r.pos + size));
    r.pos += size;
    if (!TileLooksValid(d.tiles.back())) return false;
  }
  if (r.pos != body.size()) return false;
  out = std::move(d);
  return true;
}

}  // namespace engine
