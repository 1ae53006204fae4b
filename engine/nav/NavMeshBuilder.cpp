// Recast tile pipeline: rasterise, filter, erode, regions, contours, polygons, detail, Detour tile.
#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/nav/NavAreas.h"

namespace engine {

namespace {

constexpr int kMaxVertsPerPoly = 6;
// 32-bit polygon references: tile bits + polygon bits may use 22, leaving 10 for the salt.
constexpr int kRefBits = 22;

// Recast's log goes nowhere but the first error, which becomes the build's message.
class Context : public rcContext {
 public:
  // Logging stays on for the error text; timers are switched off.
  Context() : rcContext(true) { enableTimer(false); }
  std::string firstError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    // Keeps the first error because later ones tend to follow from it.
    if (category == RC_LOG_ERROR && firstError.empty())
      firstError.assign(msg, static_cast<std::size_t>(std::max(len, 0)));
  }
};

// Recast objects come from Recast's allocator and must go back through its own free functions.
// These deleters do that on each early return of BuildTile.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Smallest r with 2^r >= v: 1 gives 0, 5 gives 3, 8 gives 3.
int Log2Ceil(unsigned v) {
  int r = 0;
  while ((1u << r) < v) ++r;
  return r;
}

// Input flattened once for every tile: Recast area id = navigation area + 1 (0 blocks).
struct Flat {
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  // Footprint of each triangle, used to hand it to the tiles it touches.
  std::vector<float> triMinX, triMaxX, triMinZ, triMaxZ;
  // The link arrays run in parallel, one entry per link, except linkVerts with six floats: start,
  // then end.
  std::vector<float> linkVerts, linkRad;
  std::vector<unsigned short> linkFlags;
  std::vector<unsigned char> linkAreas, linkDir;
  std::vector<unsigned int> linkIds;
};

// One slot per tile, written by the one thread that takes that tile. Empty data with an empty
// error means a tile without any mesh, which is not a failure.
struct TileResult {
  std::vector<std::uint8_t> data;
  float bmin[3] = {0, 0, 0};
  float bmax[3] = {0, 0, 0};
  std::string error;
  int polys = 0;
};

struct Grid {
  float origin[3];
  float maxY;
  float tileWorld;
  int tilesX, tilesZ;
  int maxPolysPerTile;
};

// Walkable spans whose floor, raised by one step, lies inside a solid are inside it: cut them.
void CarveSolids(const std::vector<NavMeshSolid>& solids, const std::vector<int>& tileSolids, float raise,
                 rcHeightfield& hf) {
  for (int si : tileSolids) {
    const NavMeshSolid& sd = solids[static_cast<std::size_t>(si)];
    // Cells covered by the solid's box, clamped to this tile's field. With the field starting at 0
    // and cells of 0.3, a box from x = 1.0 starts at cell 3.
    const int x0 = std::max(0, static_cast<int>(std::floor((sd.min.x - hf.bmin[0]) / hf.cs)));
    const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((sd.max.x - hf.bmin[0]) / hf.cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((sd.min.z - hf.bmin[2]) / hf.cs)));
    const int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((sd.max.z - hf.bmin[2]) / hf.cs)));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        // Tests the centre of the column: cell 3 of size 0.3 lies at 1.05.
        const float px = hf.bmin[0] + (static_cast<float>(x) + 0.5f) * hf.cs;
        const float pz = hf.bmin[2] + (static_cast<float>(z) + 0.5f) * hf.cs;
        for (rcSpan* sp = hf.spans[x + z * hf.width]; sp; sp = sp->next) {
          if (sp->area == RC_NULL_AREA) continue;
          // The raise makes a floor at the solid's base count as inside, while the solid's own top
          // ends up above it and stays walkable. For a box from 0 to 1 and a raise of 0.4, the
          // floor is tested at 0.4 and cut, the top at 1.4 and kept.
          const float py = hf.bmin[1] + static_cast<float>(sp->smax) * hf.ch + raise;
          if (py <= sd.min.y || py >= sd.max.y) continue;
          bool inside = true;
          // Inside means behind each plane; a point within 0.0001 of a plane counts as outside.
          for (const Vector4& q : sd.planes)
            if (q.x * px + q.y * py + q.z * pz >= q.w - 1e-4f) {
              inside = false;
              break;
            }
          if (inside) sp->area = RC_NULL_AREA;
        }
      }
  }
}

void BuildTile(const Flat& in, const std::vector<int>& tileTris, const std::vector<NavMeshSolid>& solids,
               const std::vector<int>& tileSolids, const NavMeshBuildSettings& s, const Grid& g, int tx, int tz,
               TileResult& out) {
  // A failure is reported in out.error. A tile with nothing to walk on returns early with both
  // error and data empty.
  Context ctx;
  rcConfig cfg;
  std::memset(&cfg, 0, sizeof cfg);
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Rounding goes to the strict side: height and radius up, climb down. The defaults give 20
  // voxels of height, 4 of climb and a radius of 2 cells (0.5 / 0.3 = 1.67).
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
  cfg.maxSimplificationError = s.maxSimplificationError;
  // The settings give a side length, Recast wants an area in cells: 8 becomes 64 and 20 becomes
  // 400.
  cfg.minRegionArea = static_cast<int>(s.minRegionSize * s.minRegionSize);
  cfg.mergeRegionArea = static_cast<int>(s.mergeRegionSize * s.mergeRegionSize);
  cfg.maxVertsPerPoly = kMaxVertsPerPoly;
  cfg.tileSize = s.tileSize;
  // The border lets erosion and regions see the neighbours' geometry, so that edges meet across
  // tiles. With a radius of 2 it is 5 cells, and a 128-cell tile is voxelised at 138.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;

  // The border in world units. Build computes the same pad when it hands out triangles, so the two
  // formulas must change together.
  const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.bmin[0] = g.origin[0] + static_cast<float>(tx) * g.tileWorld - pad;
  cfg.bmin[1] = g.origin[1];
  cfg.bmin[2] = g.origin[2] + static_cast<float>(tz) * g.tileWorld - pad;
  cfg.bmax[0] = g.origin[0] + static_cast<float>(tx + 1) * g.tileWorld + pad;
  cfg.bmax[1] = g.maxY;
  cfg.bmax[2] = g.origin[2] + static_cast<float>(tz + 1) * g.tileWorld + pad;

  // Adds Recast's own first message to the step's name when there is one.
  auto fail = [&](const char* step) {
    out.error = std::string(step) + (ctx.firstError.empty() ? "" : ": " + ctx.firstError);
  };

  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("heightfield");
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  tris.reserve(tileTris.size() * 3);
  areas.reserve(tileTris.size());
  // Only the index and area lists are cut down to this tile; the vertices stay shared, so indices
  // keep their meaning.
  for (int t : tileTris) {
    for (int k = 0; k < 3; ++k) tris.push_back(in.tris[static_cast<std::size_t>(t) * 3 + static_cast<std::size_t>(k)]);
    areas.push_back(in.areas[static_cast<std::size_t>(t)]);
  }
  if (!rcRasterizeTriangles(&ctx, in.verts.data(), static_cast<int>(in.verts.size() / 3), tris.data(), areas.data(),
                            static_cast<int>(areas.size()), *solid, cfg.walkableClimb))
    return fail("rasterise");
  // Carving comes before erosion, so the agent's radius is also kept clear of the cut. The raise
  // is at least two voxels, which matters when agentClimb is tiny or 0.
  CarveSolids(solids, tileSolids, std::max(s.agentClimb, 2 * cfg.ch), *solid);
  // The first filter can make low obstacles walkable again, so the ledge and headroom filters have
  // to judge the spans after it.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return fail("compact heightfield");
  // Frees the voxel spans before the later steps allocate; the compact form holds what they need.
  solid.reset();
  // Pulls the mesh back from walls and ledges by the agent's radius, so its centre may go right up
  // to the mesh edge.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erode");
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field");
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");

  std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return fail("contours");
  if (cset->nconts == 0) return;
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygons");
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return fail("detail mesh");
  if (pmesh->npolys == 0) return;
  // Detour's vertex indices have 16 bits and 0xffff is reserved.
  if (pmesh->nverts >= 0xffff) return fail("too many vertices in one tile");
  // More polygons than the reference bits can number could not be addressed.
  if (pmesh->npolys > g.maxPolysPerTile) return fail("too many polygons in one tile");

  for (int i = 0; i < pmesh->npolys; ++i) {
    // Undoes the +1 from Build. Each polygon also gets its area's bit as flag, so a query filter
    // can select areas by mask.
    int area = pmesh->areas[i] - 1;  // back to the navigation area
    if (!NavAreas::IsValid(area)) area = NavAreas::Walkable;
    pmesh->areas[i] = static_cast<unsigned char>(area);
    pmesh->flags[i] = static_cast<unsigned short>(NavAreas::Bit(area));
  }

  dtNavMeshCreateParams p;
  std::memset(&p, 0, sizeof p);
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = pmesh->flags;
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = dmesh->verts;
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  // Each tile is offered the whole link list; Detour stores a link only in the tile that holds its
  // start.
  p.offMeshConVerts = in.linkVerts.data();
  p.offMeshConRad = in.linkRad.data();
  p.offMeshConDir = in.linkDir.data();
  p.offMeshConAreas = in.linkAreas.data();
  p.offMeshConFlags = in.linkFlags.data();
  p.offMeshConUserID = in.linkIds.data();
  p.offMeshConCount = static_cast<int>(in.linkRad.size());
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentClimb;
  p.tileX = tx;
  p.tileY = tz;
  p.tileLayer = 0;
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;

  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) return fail("tile data");
  // Detour allocated the block, so it is copied and given back with dtFree.
  out.data.assign(data, data + size);
  dtFree(data);
  out.polys = pmesh->npolys;

  // Bounds come from the detail vertices, not the tile's box, so they fit the real surface. They
  // start inverted for the first vertex to set them.
  out.bmin[0] = out.bmin[1] = out.bmin[2] = std::numeric_limits<float>::max();
  out.bmax[0] = out.bmax[1] = out.bmax[2] = -std::numeric_limits<float>::max();
  for (int i = 0; i < dmesh->nverts; ++i)
    for (int k = 0; k < 3; ++k) {
      out.bmin[k] = std::min(out.bmin[k], dmesh->verts[i * 3 + k]);
      out.bmax[k] = std::max(out.bmax[k], dmesh->verts[i * 3 + k]);
    }
}

// Sizes used as divisors must be above zero. The finite checks are needed because NaN would pass
// tests such as "< 0".
bool CheckSettings(const NavMeshBuildSettings& s, std::string& error) {
  auto positive = [](float v) { return std::isfinite(v) && v > 0; };
  if (!positive(s.agentRadius) || !positive(s.agentHeight) || !positive(s.cellSize) || !positive(s.cellHeight) ||
      !positive(s.maxEdgeLength) || !positive(s.maxSimplificationError) || !positive(s.linkRadius) ||
      !std::isfinite(s.agentClimb) || s.agentClimb < 0 || !std::isfinite(s.agentMaxSlope) || s.agentMaxSlope < 0 ||
      s.agentMaxSlope > 90 || !std::isfinite(s.minRegionSize) || !std::isfinite(s.mergeRegionSize) ||
      !std::isfinite(s.detailSampleDistance) || !std::isfinite(s.detailSampleMaxError)) {
    error = "navigation build settings out of range";
    return false;
  }
  if (s.tileSize < 16 || s.tileSize > 1024) {
    error = "tile size must be 16..1024 cells";
    return false;
  }
  return true;
}

}  // namespace

// out is emptied first and stays empty on failure. Input without a walkable triangle succeeds with
// no tiles.
bool NavMeshBuilder::Build(const NavMeshSource& src, const NavMeshBuildSettings& s, NavMeshData& out,
                           std::string& error) {
  out = NavMeshData{};
  if (!CheckSettings(s, error)) return false;

  Flat in;
  in.verts.reserve(src.vertices.size() * 3);
  for (auto& v : src.vertices) {
    // One NaN or infinite coordinate would spoil the bounds and with them the tile grid.
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      error = "navigation geometry has a vertex that is not finite";
      return false;
    }
    in.verts.insert(in.verts.end(), {v.x, v.y, v.z});
  }
  const int nt = src.triangleCount();
  // Checked before the loop below, which reads three indices for each triangle.
  if (src.triangles.size() != static_cast<std::size_t>(nt) * 3) {
    error = "navigation geometry: triangle and area counts differ";
    return false;
  }
  in.tris = src.triangles;
  in.areas.resize(static_cast<std::size_t>(nt));
  // Cosine of the steepest slope allowed: 45 degrees gives about 0.707.
  const float walkableCos = std::cos(s.agentMaxSlope / 180.0f * 3.14159265f);
  float bmin[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                   std::numeric_limits<float>::max()};
  float bmax[3] = {-bmin[0], -bmin[1], -bmin[2]};
  bool anyWalkable = false;
  in.triMinX.resize(static_cast<std::size_t>(nt));
  in.triMaxX.resize(static_cast<std::size_t>(nt));
  in.triMinZ.resize(static_cast<std::size_t>(nt));
  in.triMaxZ.resize(static_cast<std::size_t>(nt));
  for (int t = 0; t < nt; ++t) {
    const std::size_t ti = static_cast<std::size_t>(t);
    const int* idx = &in.tris[ti * 3];
    for (int k = 0; k < 3; ++k)
      if (idx[k] < 0 || static_cast<std::size_t>(idx[k]) >= src.vertices.size()) {
        error = "navigation geometry: a triangle names a vertex that does not exist";
        return false;
      }
    const Vector3& a = src.vertices[static_cast<std::size_t>(idx[0])];
    const Vector3& b = src.vertices[static_cast<std::size_t>(idx[1])];
    const Vector3& c = src.vertices[static_cast<std::size_t>(idx[2])];
    // The surface faces where (b - a) x (c - a) points: up for a floor seen from above.
    Vector3 n = Vector3::Cross(b - a, c - a);
    const float len = n.magnitude();
    const int area = src.triangleAreas[ti];
    // n.y / len is the cosine of the surface's tilt: a 60 degree slope gives 0.5 and fails against
    // 0.707. Faces that look down are negative and fail too, and a triangle without area is caught
    // by len > 0. Triangles that fail are still rasterised, as blocking.
    const bool walkable = NavAreas::IsValid(area) && area != NavAreas::NotWalkable && len > 0 &&
                          n.y / len >= walkableCos;
    in.areas[ti] = walkable ? static_cast<unsigned char>(area + 1) : RC_NULL_AREA;
    anyWalkable = anyWalkable || walkable;
    in.triMinX[ti] = std::min({a.x, b.x, c.x});
    in.triMaxX[ti] = std::max({a.x, b.x, c.x});
    in.triMinZ[ti] = std::min({a.z, b.z, c.z});
    in.triMaxZ[ti] = std::max({a.z, b.z, c.z});
    for (const Vector3* v : {&a, &b, &c})
      for (int k = 0; k < 3; ++k) {
        bmin[k] = std::min(bmin[k], (*v)[k]);
        bmax[k] = std::max(bmax[k], (*v)[k]);
      }
  }
  if (!anyWalkable) return true;

  // The mesh floats up to a couple of voxels above the floor it stands for; lifting the link
  // ends by half a step centres Detour's snapping window (one step up or down) on it.
  const float lift = s.agentClimb * 0.5f;
  for (auto& l : src.links) {
    in.linkVerts.insert(in.linkVerts.end(), {l.start.x, l.start.y + lift, l.start.z, l.end.x, l.end.y + lift, l.end.z});
    in.linkRad.push_back(s.linkRadius);
    // A link with an invalid area is treated as a jump.
    const int area = NavAreas::IsValid(l.area) ? l.area : NavAreas::Jump;
    in.linkAreas.push_back(static_cast<unsigned char>(area));
    in.linkFlags.push_back(static_cast<unsigned short>(NavAreas::Bit(area)));
    in.linkDir.push_back(l.biDirectional ? DT_OFFMESH_CON_BIDIR : 0);
    // Travels through Detour unchanged, so the link's component can be found again.
    in.linkIds.push_back(l.userId);
  }

  Grid g;
  // World length of a tile side: 128 cells of 0.3 make 38.4.
  g.tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
  g.origin[0] = bmin[0];
  g.origin[1] = bmin[1] - s.agentHeight;  // room under the lowest floor for the voxel column
  g.origin[2] = bmin[2];
  g.maxY = bmax[1] + s.agentHeight;
  // An extent of 100 needs ceil(100 / 38.4) = 3 tiles; one without any width still gets one.
  g.tilesX = std::max(1, static_cast<int>(std::ceil((bmax[0] - bmin[0]) / g.tileWorld)));
  g.tilesZ = std::max(1, static_cast<int>(std::ceil((bmax[2] - bmin[2]) / g.tileWorld)));
  // Multiplied as long long, since the product of two ints could overflow.
  const long long tileCount = static_cast<long long>(g.tilesX) * g.tilesZ;
  if (tileCount > (1 << 16)) {
    error = "navigation geometry too large for the tile grid";
    return false;
  }
  // Tile and polygon bits share kRefBits. 12 tiles take 4 bits and leave 18, capped to 16, so
  // 65536 polygons per tile. With at least 8 polygon bits required, the real limit is 2^14 = 16384
  // tiles.
  const int tileBits = Log2Ceil(static_cast<unsigned>(tileCount));
  const int polyBits = std::min(kRefBits - tileBits, 16);
  if (polyBits < 8) {
    error = "navigation geometry too large for the tile grid";
    return false;
  }
  g.maxPolysPerTile = 1 << polyBits;

  // Each tile gets the triangles whose footprint touches it, border included.
  const float pad = static_cast<float>(static_cast<int>(std::ceil(s.agentRadius / s.cellSize)) + 3) * s.cellSize;
  // floor, not a plain cast, so that values left of the origin give negative tiles, which are then
  // clamped.
  auto toTile = [&](float v, float o) { return static_cast<int>(std::floor((v - o) / g.tileWorld)); };
  std::vector<std::vector<int>> tileTris(static_cast<std::size_t>(tileCount));
  std::vector<std::vector<int>> tileSolids(static_cast<std::size_t>(tileCount));
  for (std::size_t si = 0; si < src.solids.size(); ++si) {
    const NavMeshSolid& sd = src.solids[si];
    // Widened by the border, so a solid near an edge also reaches the neighbour. With a pad of
    // 1.5, one that ends at 37.5 from the origin counts to 39.0 and so also falls in tile 1, which
    // starts at 38.4.
    int x0 = std::max(0, toTile(sd.min.x - pad, g.origin[0]));
    int x1 = std::min(g.tilesX - 1, toTile(sd.max.x + pad, g.origin[0]));
    int z0 = std::max(0, toTile(sd.min.z - pad, g.origin[2]));
    int z1 = std::min(g.tilesZ - 1, toTile(sd.max.z + pad, g.origin[2]));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x)
        tileSolids[static_cast<std::size_t>(z * g.tilesX + x)].push_back(static_cast<int>(si));
  }
  for (int t = 0; t < nt; ++t) {
    const std::size_t ti = static_cast<std::size_t>(t);
    int x0 = std::max(0, toTile(in.triMinX[ti] - pad, g.origin[0]));
    int x1 = std::min(g.tilesX - 1, toTile(in.triMaxX[ti] + pad, g.origin[0]));
    int z0 = std::max(0, toTile(in.triMinZ[ti] - pad, g.origin[2]));
    int z1 = std::min(g.tilesZ - 1, toTile(in.triMaxZ[ti] + pad, g.origin[2]));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) tileTris[static_cast<std::size_t>(z * g.tilesX + x)].push_back(t);
  }

  std::vector<TileResult> results(static_cast<std::size_t>(tileCount));
  // Shared counter that gives each tile index to exactly one thread. No lock is needed: the input
  // is only read, and results already has its full size, so each thread writes its own slot.
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i = next++; i < tileCount; i = next++) {
      const std::size_t ii = static_cast<std::size_t>(i);
      // A tile no triangle touches keeps its empty result.
      if (tileTris[ii].empty()) continue;
      BuildTile(in, tileTris[ii], src.solids, tileSolids[ii], s, g, i % g.tilesX, i / g.tilesX, results[ii]);
    }
  };
  unsigned threads = s.threads > 0 ? static_cast<unsigned>(s.threads)
                                   : std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
  // More threads than tiles would find nothing to do.
  threads = std::min<unsigned>(threads, static_cast<unsigned>(tileCount));
  std::vector<std::thread> pool;
  // Counts from 1 because the calling thread works as well.
  for (unsigned i = 1; i < threads; ++i) pool.emplace_back(work);
  work();
  // All threads must be finished before the results are read and the captured locals go away.
  for (auto& t : pool) t.join();

  out.origin = Vector3(g.origin[0], g.origin[1], g.origin[2]);
  out.tileWidth = out.tileHeight = g.tileWorld;
  // Rounded up to the power of two the tile bits can number: 12 tiles give 16.
  out.maxTiles = 1 << tileBits;
  out.maxPolysPerTile = g.maxPolysPerTile;
  bool first = true;
  for (auto& r : results) {
    // One failed tile fails the whole build, and out is emptied so the caller gets no partial
    // mesh. Results are read in grid order, so the tile order does not depend on thread timing.
    if (!r.error.empty()) {
      error = "navigation tile failed: " + r.error;
      out = NavMeshData{};
      return false;
    }
    if (r.data.empty()) continue;
    Vector3 mn(r.bmin[0], r.bmin[1], r.bmin[2]), mx(r.bmax[0], r.bmax[1], r.bmax[2]);
    // The first tile sets the bounds outright; starting from zero would pull the origin into them.
    out.boundsMin = first ? mn : Vector3::Min(out.boundsMin, mn);
    out.boundsMax = first ? mx : Vector3::Max(out.boundsMax, mx);
    first = false;
    out.tiles.push_back(std::move(r.data));
  }
  return true;
}

}  // namespace engine
