// The tile layout is the one dtCreateNavMeshData writes and dtNavMesh::addTile reads: header,
// vertices, polygons, links, detail meshes, detail vertices, detail triangles, tree nodes and
// off-mesh connections, each part padded to four bytes.
#include "engine/nav/detail/TileCheck.h"

#include <DetourNavMesh.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace engine::nav_detail {

namespace {

// Caps the header's counts at 16777216, so the int products passed to Part, such as
// `detailTriCount * 4` = 67108864 at most, stay far from overflow.
constexpr int kMaxCount = 1 << 24;

// Rounds up to a multiple of four: 5 gives 8, while 8 stays 8.
std::size_t Align4(std::size_t x) { return (x + 3) & ~std::size_t{3}; }

// Copies `count` records from `at`, so that no part is read through a misaligned pointer.
template <class T>
std::vector<T> Part(std::span<const std::uint8_t> tile, std::size_t& at, int count) {
  // `count` must already be known as non-negative, since a negative one would turn into a huge
  // size here.
  std::vector<T> out(static_cast<std::size_t>(count));
  // There is no bounds test here: CheckTile compares the summed size with the tile's before the
  // first call.
  if (count > 0) std::memcpy(out.data(), tile.data() + at, sizeof(T) * out.size());
  // Steps over the padding too, so `at` lands on the next part. An empty part moves it by nothing.
  at += Align4(sizeof(T) * out.size());
  return out;
}

// `n` counts floats, not vertices. With none to look at the answer is true, so an empty part
// passes.
bool AllFinite(const float* v, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// Gives back false so that a check can record its reason and leave in one statement.
bool Fail(std::string& why, std::string text) {
  why = std::move(text);
  return false;
}

}  // namespace

// Works in stages that lean on each other: the header's counts are bounded first, then the size
// they imply is compared with the blob's, then the parts are copied out, and last their indices
// are tested. Moving a stage forward would let it use numbers nobody has checked. `why` is written
// only on failure.
bool CheckTile(std::span<const std::uint8_t> tile, int maxPolysPerTile, std::string& why) {
  if (tile.size() < sizeof(dtMeshHeader)) return Fail(why, "tile shorter than its header");
  dtMeshHeader h;
  // Copied rather than cast, because the span may start at an address not aligned for the header.
  std::memcpy(&h, tile.data(), sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
    return Fail(why, "not a tile of this Detour version");
  const int counts[] = {h.vertCount,       h.polyCount,      h.maxLinkCount, h.detailMeshCount,
                        h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
  // A negative count must stop here, before the size sums below cast it to an unsigned type.
  for (int c : counts)
    if (c < 0 || c > kMaxCount) return Fail(why, "tile count out of range");
  // A polygon reference has room only for indices within the mesh's limit.
  if (h.polyCount == 0 || h.polyCount > maxPolysPerTile) return Fail(why, "polygon count out of range");
  // addTile threads its free list through the links and writes the last one unconditionally.
  if (h.maxLinkCount < 1) return Fail(why, "tile without links");
  // Connections take the last polygon slots: 10 polygons with 2 connections need a base of 8,
  // leaving 8 and 9 as the link polygons.
  if (h.offMeshConCount > h.polyCount || h.offMeshBase != h.polyCount - h.offMeshConCount)
    return Fail(why, "off-mesh polygons do not close the polygon list");
  // This match lets the detail loop below use one index for both `details` and `polys`.
  if (h.detailMeshCount != h.offMeshBase) return Fail(why, "detail meshes do not match the ground polygons");
  if (!AllFinite(h.bmin, 3) || !AllFinite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) ||
      !std::isfinite(h.walkableClimb) || !std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius))
    return Fail(why, "tile header numbers not finite");

  // Uses the same record sizes and padding as the Part calls below, so the two must change
  // together.
  std::size_t size = Align4(sizeof(dtMeshHeader));
  size += Align4(sizeof(float) * 3 * static_cast<std::size_t>(h.vertCount));
  size += Align4(sizeof(dtPoly) * static_cast<std::size_t>(h.polyCount));
  size += Align4(sizeof(dtLink) * static_cast<std::size_t>(h.maxLinkCount));
  size += Align4(sizeof(dtPolyDetail) * static_cast<std::size_t>(h.detailMeshCount));
  size += Align4(sizeof(float) * 3 * static_cast<std::size_t>(h.detailVertCount));
  size += Align4(4 * static_cast<std::size_t>(h.detailTriCount));
  size += Align4(sizeof(dtBVNode) * static_cast<std::size_t>(h.bvNodeCount));
  size += Align4(sizeof(dtOffMeshConnection) * static_cast<std::size_t>(h.offMeshConCount));
  // Must be equal: trailing bytes are refused just as a short tile is.
  if (size != tile.size()) return Fail(why, "tile size does not match its header");

  // Each Part call moves `at` to the next part, so the calls have to stay in layout order.
  std::size_t at = Align4(sizeof(dtMeshHeader));
  const auto verts = Part<float>(tile, at, h.vertCount * 3);
  const auto polys = Part<dtPoly>(tile, at, h.polyCount);
  const auto links = Part<dtLink>(tile, at, h.maxLinkCount);
  const auto details = Part<dtPolyDetail>(tile, at, h.detailMeshCount);
  const auto detailVerts = Part<float>(tile, at, h.detailVertCount * 3);
  const auto detailTris = Part<std::uint8_t>(tile, at, h.detailTriCount * 4);
  const auto nodes = Part<dtBVNode>(tile, at, h.bvNodeCount);
  const auto cons = Part<dtOffMeshConnection>(tile, at, h.offMeshConCount);

  if (!AllFinite(verts.data(), verts.size()) || !AllFinite(detailVerts.data(), detailVerts.size()))
    return Fail(why, "tile vertex not finite");

  // DT_NULL_LINK ends a list and is therefore valid although it lies beyond the count.
  const auto linkIndexOk = [&](unsigned int i) {
    return i == DT_NULL_LINK || i < static_cast<unsigned int>(h.maxLinkCount);
  };
  for (int p = 0; p < h.polyCount; ++p) {
    const dtPoly& poly = polys[static_cast<std::size_t>(p)];
    const bool offMesh = p >= h.offMeshBase;
    if (poly.getType() != (offMesh ? DT_POLYTYPE_OFFMESH_CONNECTION : DT_POLYTYPE_GROUND))
      return Fail(why, "polygon " + std::to_string(p) + " of the wrong type");
    // Comes before the corner loop because `verts` and `neis` hold DT_VERTS_PER_POLYGON entries
    // and `vertCount` drives the indexing.
    if (offMesh ? poly.vertCount != 2 : (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON))
      return Fail(why, "polygon " + std::to_string(p) + " with a bad corner count");
    if (!linkIndexOk(poly.firstLink)) return Fail(why, "polygon " + std::to_string(p) + " link out of range");
    for (int k = 0; k < poly.vertCount; ++k) {
      if (poly.verts[k] >= h.vertCount) return Fail(why, "polygon " + std::to_string(p) + " vertex out of range");
      // With 10 polygons a value of 10 means polygon 9 and passes, while 11 fails. Zero means no
      // neighbour.
      const unsigned short nei = poly.neis[k];
      // An inner neighbour is its index plus one; an outer edge carries a side, not an index.
      if (nei != 0 && !(nei & DT_EXT_LINK) && nei > h.polyCount)
        return Fail(why, "polygon " + std::to_string(p) + " neighbour out of range");
    }
  }
  for (const dtLink& l : links)
    if (!linkIndexOk(l.next)) return Fail(why, "link out of range");

  for (int d = 0; d < h.detailMeshCount; ++d) {
    const dtPolyDetail& pd = details[static_cast<std::size_t>(d)];
    const dtPoly& poly = polys[static_cast<std::size_t>(d)];
    // Summed in 64 bits: a base of 4294967295 plus 2 would wrap to 1 in 32 bits and look in range.
    if (static_cast<std::uint64_t>(pd.vertBase) + pd.vertCount > static_cast<std::uint64_t>(h.detailVertCount) ||
        static_cast<std::uint64_t>(pd.triBase) + pd.triCount > static_cast<std::uint64_t>(h.detailTriCount))
      return Fail(why, "detail mesh " + std::to_string(d) + " out of range");
    for (unsigned t = 0; t < pd.triCount; ++t) {
      // Four bytes a triangle, of which the first three are corners. For a polygon of 4 corners
      // with 2 detail vertices, 0 to 5 pass and 6 fails.
      const std::uint8_t* tri = &detailTris[(static_cast<std::size_t>(pd.triBase) + t) * 4];
      // Below the polygon's corner count a corner is the polygon's own; above, its detail vertex.
      for (int k = 0; k < 3; ++k)
        if (tri[k] >= poly.vertCount + pd.vertCount)
          return Fail(why, "detail triangle of mesh " + std::to_string(d) + " out of range");
    }
  }

  for (int n = 0; n < h.bvNodeCount; ++n) {
    // INT32_MIN is tested before the negation, which would overflow on it. At node 3 of 10 an
    // escape may skip up to 7, landing just past the last node.
    const int i = nodes[static_cast<std::size_t>(n)].i;
    // A leaf names a polygon; an escape skips forward within the tree.
    if (i >= 0 ? i >= h.polyCount : (i == INT32_MIN || -i > h.bvNodeCount - n))
      return Fail(why, "tree node " + std::to_string(n) + " out of range");
  }

  for (int c = 0; c < h.offMeshConCount; ++c) {
    const dtOffMeshConnection& con = cons[static_cast<std::size_t>(c)];
    // Connections run in the same order as their polygons, so connection 0 belongs to the polygon
    // at `offMeshBase`.
    if (con.poly != h.offMeshBase + c)
      return Fail(why, "off-mesh connection " + std::to_string(c) + " names another polygon");
    // The six floats are the connection's two end points.
    if (!AllFinite(con.pos, 6) || !std::isfinite(con.rad) || con.rad < 0)
      return Fail(why, "off-mesh connection " + std::to_string(c) + " not finite");
  }
  return true;
}

}  // namespace engine::nav_detail
