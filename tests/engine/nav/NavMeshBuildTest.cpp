// Building, hashing, storing and reloading meshes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "NavTestLevel.h"
#include "engine/core/Paths.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshCache.h"

using namespace engine;

namespace {

// Uses EXPECT because the ASSERT macros work only in functions returning void. After a failed
// build the caller still gets the data object, whatever it holds.
NavMeshData BuildLevel(int threads) {
  NavMeshBuildSettings s;
  s.threads = threads;
  NavMeshData data;
  std::string err;
  EXPECT_TRUE(NavMeshBuilder::Build(navtest::TestLevel(), s, data, err)) << err;
  return data;
}

// A fingerprint of the loaded mesh: the nearest mesh points to four fixed places. The range is so
// large that even (100, 0, 0), away from the level, should find a point.
std::vector<Vector3> Probe() {
  std::vector<Vector3> out;
  for (Vector3 p : {Vector3(-15, 1, -15), Vector3(15, 0, 15), Vector3(0, 3, 30), Vector3(100, 0, 0)}) {
    NavMeshHit hit;
    NavMesh::SamplePosition(p, hit, 1e9f, NavMesh::AllAreas);
    out.push_back(hit.position);
  }
  return out;
}

TEST(NavMeshBuildTest, SameInputSameBytesWhateverTheThreadCount) {
  // Small tiles, so the level spans many of them.
  NavMeshBuildSettings s;
  s.tileSize = 32;
  NavMeshData one, four;
  std::string err;
  s.threads = 1;
  ASSERT_TRUE(NavMeshBuilder::Build(navtest::TestLevel(), s, one, err)) << err;
  s.threads = 4;
  ASSERT_TRUE(NavMeshBuilder::Build(navtest::TestLevel(), s, four, err)) << err;
  // With a single tile there would be no order among threads to get wrong, so the test insists on
  // many.
  EXPECT_GT(one.tiles.size(), 8u);
  EXPECT_EQ(one.Serialize(), four.Serialize());
}

TEST(NavMeshBuildTest, SerialisedMeshAnswersTheSame) {
  NavMeshData data = BuildLevel(0);
  ASSERT_TRUE(NavMesh::Load(data));
  const auto before = Probe();
  NavMeshData back;
  ASSERT_TRUE(NavMeshData::Deserialize(data.Serialize(), back));
  // Cleared before the second load, so that the answers below cannot come from the first mesh.
  NavMesh::Clear();
  ASSERT_TRUE(NavMesh::Load(back));
  EXPECT_EQ(Probe(), before);
  // Data that has been loaded must still serialise as before, so Load may not use it up or change
  // it.
  EXPECT_EQ(back.Serialize(), data.Serialize());
  NavMesh::Clear();
}

TEST(NavMeshBuildTest, DamagedBytesAreRefused) {
  const std::vector<std::uint8_t> good = BuildLevel(0).Serialize();
  NavMeshData out;
  // A fixed seed, so that a failure comes back on the next run.
  std::mt19937 rng(7);
  for (int i = 0; i < 50; ++i) {
    auto bad = good;
    // The mask lies between 1 and 255. Zero would leave the byte as it was, and a good file would
    // be expected to fail.
    bad[rng() % bad.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
    EXPECT_FALSE(NavMeshData::Deserialize(bad, out));
  }
  // Cut to nothing, to a few bytes, to half, and by just the last byte.
  for (std::size_t cut : {std::size_t(0), std::size_t(3), good.size() / 2, good.size() - 1}) {
    std::vector<std::uint8_t> shorter(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(NavMeshData::Deserialize(shorter, out)) << cut;
  }
  auto longer = good;
  longer.push_back(0);
  EXPECT_FALSE(NavMeshData::Deserialize(longer, out));
}

TEST(NavMeshBuildTest, HashFollowsWhatShapesTheMesh) {
  const NavMeshBuildSettings s;
  const std::string base = navtest::TestLevel().ContentHash(s);
  EXPECT_EQ(base, navtest::TestLevel().ContentHash(s));
  EXPECT_EQ(base.size(), 64u);

  NavMeshSource moved = navtest::TestLevel();
  moved.vertices[0].x += 0.001f;
  NavMeshSource otherArea = navtest::TestLevel();
  otherArea.triangleAreas[0] = 7;
  NavMeshSource noLink = navtest::TestLevel(false);
  NavMeshSource noSolid = navtest::TestLevel();
  noSolid.solids.pop_back();
  NavMeshBuildSettings radius;
  radius.agentRadius = 0.6f;
  NavMeshBuildSettings threads;
  threads.threads = 3;
  EXPECT_NE(moved.ContentHash(s), base);
  EXPECT_NE(otherArea.ContentHash(s), base);
  EXPECT_NE(noLink.ContentHash(s), base);
  EXPECT_NE(noSolid.ContentHash(s), base);
  EXPECT_NE(navtest::TestLevel().ContentHash(radius), base);
  // The thread count does not alter the result, so it must stay out of the hash; otherwise the
  // same mesh would be built again for each setting.
  EXPECT_EQ(navtest::TestLevel().ContentHash(threads), base);
}

TEST(NavMeshBuildTest, BadInputIsAnErrorNotACrash) {
  NavMeshData out;
  std::string err;
  NavMeshSource src = navtest::TestLevel();
  src.vertices[2].y = std::nanf("");
  EXPECT_FALSE(NavMeshBuilder::Build(src, {}, out, err));
  EXPECT_FALSE(err.empty());

  src = navtest::TestLevel();
  // Written straight into the array, because AddTriangles would drop such an index and the
  // builder's own check would not be reached.
  src.triangles[4] = 1 << 28;
  EXPECT_FALSE(NavMeshBuilder::Build(src, {}, out, err));

  // The unary plus turns each lambda into a plain function pointer. The list needs one common
  // type, and every lambda has its own.
  for (auto change :
       {+[](NavMeshBuildSettings& s) { s.cellSize = 0; }, +[](NavMeshBuildSettings& s) { s.tileSize = 4; },
        +[](NavMeshBuildSettings& s) { s.agentMaxSlope = 120; },
        +[](NavMeshBuildSettings& s) { s.agentHeight = -1; }}) {
    NavMeshBuildSettings s;
    change(s);
    // Emptied first, or the message of the previous case would satisfy the last check.
    err.clear();
    EXPECT_FALSE(NavMeshBuilder::Build(navtest::TestLevel(), s, out, err));
    EXPECT_FALSE(err.empty());
  }
  // Indices out of range never enter the source.
  NavMeshSource added;
  // Nine indices make three triangles. The first is good, the second names vertex 3 of only three,
  // and the third has a negative index, so one is left.
  added.AddTriangles({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2, 0, 1, 3, -1, 0, 1}, 0);
  EXPECT_EQ(added.triangleCount(), 1);
}

TEST(NavMeshBuildTest, SteepSurfacesAreNotWalkable) {
  NavMeshSource src;
  // A 60-degree slab: walkable area, too steep to carry the mesh.
  src.AddTriangles({{0, 0, 0}, {0, 17.3f, 10}, {10, 17.3f, 10}, {10, 0, 0}}, {0, 1, 2, 0, 2, 3}, 0);
  NavMeshData out;
  std::string err;
  // Rising 17.3 over 10 is a slope of 60 degrees. Finding nothing to walk on counts as a
  // successful build with empty data, not as an error.
  ASSERT_TRUE(NavMeshBuilder::Build(src, {}, out, err)) << err;
  EXPECT_TRUE(out.empty());
}

class NavMeshCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("mf-navcache-" + std::to_string(rd()));
    // The cache lies under the state folder, so each test starts with an empty cache and leaves
    // the user's own alone.
    Paths::SetStateDirOverride(dir_);
  }
  void TearDown() override {
    Paths::SetStateDirOverride({});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
};

TEST_F(NavMeshCacheTest, StoresAndLoadsByHash) {
  const NavMeshData data = BuildLevel(0);
  const std::string hash = navtest::TestLevel().ContentHash({});
  NavMeshData out;
  EXPECT_FALSE(NavMeshCache::Load(hash, out));
  ASSERT_TRUE(NavMeshCache::Store(hash, data));
  EXPECT_TRUE(std::filesystem::exists(NavMeshCache::Directory() / (hash + ".bin")));
  ASSERT_TRUE(NavMeshCache::Load(hash, out));
  EXPECT_EQ(out.Serialize(), data.Serialize());

  // A damaged file reads as no entry.
  {
    // Opened for both reading and writing, since writing alone would empty the file. Only one byte
    // is replaced and the length stays the same.
    std::fstream f(NavMeshCache::Directory() / (hash + ".bin"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(100);
    f.put('\x5a');
  }
  EXPECT_FALSE(NavMeshCache::Load(hash, out));
}

TEST_F(NavMeshCacheTest, KeysThatAreNotDigestsNeverBecomePaths) {
  const NavMeshData data = BuildLevel(0);
  NavMeshData out;
  // Keys are lower-case hex digits: the list has an empty one, two with path separators, one in
  // capitals and one with letters past f.
  for (const char* key : {"", "../escape", "ABC", "a/b", "0123xyz"}) {
    EXPECT_FALSE(NavMeshCache::Store(key, data)) << key;
    EXPECT_FALSE(NavMeshCache::Load(key, out)) << key;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.parent_path() / "escape.bin"));
}

TEST_F(NavMeshCacheTest, KeepsOnlyTheNewestFiles) {
  const NavMeshData data = BuildLevel(0);
  for (int i = 0; i < NavMeshCache::kKeepFiles + 3; ++i) {
    // Eight letters from a to f and then the number, so each key is valid and different: 7 gives
    // bbbbbbbb7.
    const std::string key = std::string(8, static_cast<char>('a' + i % 6)) + std::to_string(i);
    ASSERT_TRUE(NavMeshCache::Store(key, data));
  }
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(NavMeshCache::Directory()))
    files += e.path().extension() == ".bin";
  // Three more than the limit were stored, so older files must have been removed along the way.
  EXPECT_EQ(files, NavMeshCache::kKeepFiles);
}

}  // namespace
