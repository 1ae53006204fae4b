// Cache files that pass their checksum but were not written by us: every index in every tile is
// checked, so a crafted file is refused (and the mesh rebuilt) instead of reaching Detour.
#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "NavTestLevel.h"
#include "engine/core/Paths.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshCache.h"

using namespace engine;

namespace {

// Pointers into one tile's parts, laid out as Detour lays them.
struct TileView {
  // The parts follow one another in a fixed order, and the header's counts give their sizes, so
  // the order of the take calls matters: a part read out of turn shifts every pointer after it.
  // The pointers alias the vector's own bytes. A write through the view changes the tile itself,
  // and the view is good only until the vector reallocates.
  explicit TileView(std::vector<std::uint8_t>& bytes) {
    header = reinterpret_cast<dtMeshHeader*>(bytes.data());
    std::uint8_t* p = bytes.data() + Align(sizeof(dtMeshHeader));
    // Returns where the part starts and moves the cursor past it, rounded up so that the next part
    // starts on a four-byte step.
    auto take = [&](std::size_t size) {
      std::uint8_t* at = p;
      p += Align(size);
      return at;
    };
    verts = reinterpret_cast<float*>(take(sizeof(float) * 3 * header->vertCount));
    polys = reinterpret_cast<dtPoly*>(take(sizeof(dtPoly) * header->polyCount));
    links = reinterpret_cast<dtLink*>(take(sizeof(dtLink) * header->maxLinkCount));
    details = reinterpret_cast<dtPolyDetail*>(take(sizeof(dtPolyDetail) * header->detailMeshCount));
    detailVerts = reinterpret_cast<float*>(take(sizeof(float) * 3 * header->detailVertCount));
    // Each triangle takes four bytes, three corner indices and one of edge flags, so triangle t
    // starts at detailTris[t * 4].
    detailTris = take(4 * static_cast<std::size_t>(header->detailTriCount));
    nodes = reinterpret_cast<dtBVNode*>(take(sizeof(dtBVNode) * header->bvNodeCount));
    cons = reinterpret_cast<dtOffMeshConnection*>(take(sizeof(dtOffMeshConnection) * header->offMeshConCount));
  }
  // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
  static std::size_t Align(std::size_t x) { return (x + 3) & ~std::size_t{3}; }
  dtMeshHeader* header;
  float* verts;
  dtPoly* polys;
  dtLink* links;
  dtPolyDetail* details;
  float* detailVerts;
  std::uint8_t* detailTris;
  dtBVNode* nodes;
  dtOffMeshConnection* cons;
};

class CraftedCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("mf-navcraft-" + std::to_string(rd()));
    Paths::SetStateDirOverride(dir_);
    NavMeshBuildSettings s;
    std::string err;
    ASSERT_TRUE(NavMeshBuilder::Build(navtest::TestLevel(true), s, good_, err)) << err;
    for (std::size_t i = 0; i < good_.tiles.size(); ++i) {
      TileView v(good_.tiles[i]);
      // The cases write to element 0 of the connections, the tree and the detail triangles, so the
      // chosen tile must have at least one of each. If several tiles qualify, the last one wins.
      if (v.header->offMeshConCount > 0 && v.header->bvNodeCount > 0 && v.header->detailTriCount > 0) linked_ = i;
    }
    ASSERT_GE(linked_, 0u);
    // linked_ starts as the largest size_t, so a level without a fitting tile stops here instead
    // of indexing past the tiles in Crafted.
    ASSERT_LT(linked_, good_.tiles.size());
  }
  void TearDown() override {
    NavMesh::Clear();
    Paths::SetStateDirOverride({});
    std::error_code ec;
    // The overload with an error code keeps a failed removal from throwing out of the teardown.
    std::filesystem::remove_all(dir_, ec);
  }
  // The mesh with one change to the tile that holds the link, under a fresh checksum.
  std::vector<std::uint8_t> Crafted(const std::function<void(TileView&)>& change) const {
    // Works on a copy, so each case starts again from the good mesh and carries just its own
    // change.
    NavMeshData d = good_;
    TileView v(d.tiles[linked_]);
    change(v);
    return d.Serialize();
  }

  std::filesystem::path dir_;
  NavMeshData good_;
  std::size_t linked_ = static_cast<std::size_t>(-1);
};

TEST_F(CraftedCacheTest, EveryIndexOutOfItsCountIsRefused) {
  struct Case {
    const char* what;
    std::function<void(TileView&)> change;
  } cases[] = {
      {"polygon vertex", [](TileView& v) { v.polys[0].verts[0] = static_cast<unsigned short>(v.header->vertCount); }},
      {"polygon neighbour",
       [](TileView& v) { v.polys[0].neis[0] = static_cast<unsigned short>(v.header->polyCount + 1); }},
      {"polygon corner count", [](TileView& v) { v.polys[0].vertCount = DT_VERTS_PER_POLYGON + 1; }},
      {"polygon first link", [](TileView& v) { v.polys[0].firstLink = static_cast<unsigned>(v.header->maxLinkCount); }},
      {"ground polygon typed off-mesh", [](TileView& v) { v.polys[0].setType(DT_POLYTYPE_OFFMESH_CONNECTION); }},
      {"off-mesh polygon typed ground",
       [](TileView& v) { v.polys[v.header->offMeshBase].setType(DT_POLYTYPE_GROUND); }},
      {"link next", [](TileView& v) { v.links[0].next = static_cast<unsigned>(v.header->maxLinkCount) + 5; }},
      {"detail vertex base",
       [](TileView& v) {
         // A base equal to the vertex count does harm only if something is read from it. With N
         // detail vertices, a count of 1 makes the range N to N + 1, one past the end.
         v.details[0].vertBase = static_cast<unsigned>(v.header->detailVertCount);
         v.details[0].vertCount = 1;
       }},
      {"detail triangle base",
       [](TileView& v) { v.details[0].triBase = static_cast<unsigned>(v.header->detailTriCount); }},
      {"detail triangle corner", [](TileView& v) { v.detailTris[v.details[0].triBase * 4] = 250; }},
      {"tree leaf", [](TileView& v) { v.nodes[0].i = v.header->polyCount; }},
      {"tree escape", [](TileView& v) { v.nodes[0].i = -(v.header->bvNodeCount + 1); }},
      {"tree escape minimum", [](TileView& v) { v.nodes[0].i = INT_MIN; }},
      {"off-mesh connection polygon", [](TileView& v) { v.cons[0].poly = 0; }},
      {"off-mesh connection radius", [](TileView& v) { v.cons[0].rad = NAN; }},
      {"off-mesh base", [](TileView& v) { v.header->offMeshBase = 0; }},
      {"polygon count past the limit", [](TileView& v) { v.header->polyCount = 1 << 20; }},
      {"vertex not finite", [](TileView& v) { v.verts[0] = INFINITY; }},
  };
  NavMeshData out;
  // Since the checksum fits the changed bytes, a refusal has to come from the check of the field
  // itself.
  for (const Case& c : cases) EXPECT_FALSE(NavMeshData::Deserialize(Crafted(c.change), out)) << c.what;
  // The counterpart: the same route with no change must pass, or the refusals above would prove
  // nothing.
  EXPECT_TRUE(NavMeshData::Deserialize(Crafted([](TileView&) {}), out));
}

// These changes leave the inside of each tile intact and break what surrounds them: the limits,
// the origin, and the rule that a grid place is taken once. The repeated tile is valid by itself
// and clashes only with its twin.
TEST_F(CraftedCacheTest, GridParametersAndRepeatedTilesAreRefused) {
  NavMeshData out;
  const std::function<void(NavMeshData&)> changes[] = {
      [](NavMeshData& d) { d.maxTiles = 1 << 30; },
      [](NavMeshData& d) { d.maxPolysPerTile = -1; },
      [](NavMeshData& d) { d.origin.x = NAN; },
      [](NavMeshData& d) { d.tiles.push_back(d.tiles.front()); },
  };
  for (const auto& change : changes) {
    NavMeshData d = good_;
    change(d);
    EXPECT_FALSE(NavMeshData::Deserialize(d.Serialize(), out));
  }
}

TEST_F(CraftedCacheTest, ACraftedFileInTheCacheReadsAsNoEntry) {
  // The key has to be lower-case hex. Otherwise Load would refuse the key and the test would pass
  // without the file being read.
  const std::string hash = "abc123";
  // Vertex indices are 16 bits wide, so 0xffff is the highest one that can be written, beyond the
  // vertices of the tile.
  const auto crafted = Crafted([](TileView& v) { v.polys[0].verts[1] = 0xffff; });
  // create_directories returns true only if it made something, so this also shows that the cache
  // folder did not exist before.
  ASSERT_TRUE(std::filesystem::create_directories(NavMeshCache::Directory()));
  {
    // Written directly instead of through Store, so that exactly the crafted bytes lie under the
    // key.
    std::FILE* f = std::fopen((NavMeshCache::Directory() / (hash + ".bin")).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(crafted.data(), 1, crafted.size(), f);
    std::fclose(f);
  }
  NavMeshData out;
  EXPECT_FALSE(NavMeshCache::Load(hash, out));
  // A folder or a pipe where the file should be is no entry either.
  std::filesystem::remove(NavMeshCache::Directory() / (hash + ".bin"));
  // On Linux a folder can be opened for reading and fails only at the read, so a successful open
  // is not enough to tell that there is an entry.
  std::filesystem::create_directory(NavMeshCache::Directory() / (hash + ".bin"));
  EXPECT_FALSE(NavMeshCache::Load(hash, out));
  // The folder named like an entry is still there, and storing another key must work beside it.
  ASSERT_TRUE(NavMeshCache::Store("def456", good_));
  EXPECT_TRUE(NavMeshCache::Load("def456", out));
  namespace fs = std::filesystem;
  // The masked bits must equal owner read and write exactly, so any right for group or others
  // fails the test.
  EXPECT_EQ(fs::status(NavMeshCache::Directory() / "def456.bin").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
