// Samples, surface rays and paths on the test level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "NavTestLevel.h"
#include "engine/core/Mathf.h"
#include "engine/nav/NavMesh.h"

using engine::NavMesh;
using engine::NavMeshHit;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using engine::Vector3;

namespace {

// Area n is bit n of a mask: west (4) is 16, east (5) is 32, platform (10) is 1024. The link's
// area, 2, is in none of them.
constexpr int kWestBit = 1 << navtest::kWestArea;
constexpr int kEastBit = 1 << navtest::kEastArea;
constexpr int kPlatformBit = 1 << navtest::kPlatformArea;
constexpr float kInf = std::numeric_limits<float>::infinity();

// Sums the straight pieces between neighbouring corners; a path with no corner or just one has
// length 0.
float PathLength(const NavMeshPath& p) {
  float d = 0;
  for (std::size_t i = 1; i < p.corners.size(); ++i) d += Vector3::Distance(p.corners[i - 1], p.corners[i]);
  return d;
}

// The mesh is static state behind NavMesh, so the suite builds it once and its tests share it.
// They must go on only querying it: a test that built or cleared a mesh would change the answers
// of those run after it.
class NavMeshQueryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string err;
    ASSERT_TRUE(NavMesh::Build(navtest::TestLevel(), {}, &err)) << err;
  }
  static void TearDownTestSuite() { NavMesh::Clear(); }
};

TEST_F(NavMeshQueryTest, SampleFindsTheFloorAndItsArea) {
  struct Case {
    Vector3 at;
    int mask;
    float height;
    int areaBit;
  };
  // The last row leaves the platform's bit out of the mask and still finds floor, since the island
  // carries the west area too.
  const Case cases[] = {
      {{-15, 1.5f, -15}, NavMesh::AllAreas, 0, kWestBit},
      {{15, 0.5f, 15}, NavMesh::AllAreas, 0, kEastBit},
      {{0, 2.5f, 30}, NavMesh::AllAreas, 2, kPlatformBit},
      {{35, 0.2f, 0}, kWestBit | kEastBit, 0, kWestBit},
  };
  for (const Case& c : cases) {
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(c.at, hit, 3, c.mask)) << c.at;
    EXPECT_TRUE(hit.hit);
    // Each point is straight above its floor, so x and z must stay put while y drops: (-15, 1.5,
    // -15) lands near height 0, about 1.5 away and within the limit of 3.
    EXPECT_NEAR(hit.position.y, c.height, 0.25f) << c.at;
    EXPECT_NEAR(hit.position.x, c.at.x, 0.01f);
    EXPECT_NEAR(hit.position.z, c.at.z, 0.01f);
    // The mask in a hit is the single bit of the floor found, not the mask asked for: AllAreas
    // over the west half gives 16.
    EXPECT_EQ(hit.mask, c.areaBit) << c.at;
    EXPECT_NEAR(hit.distance, Vector3::Distance(hit.position, c.at), 1e-4f);
  }
}

TEST_F(NavMeshQueryTest, SampleWithAMaskSkipsOtherFloors) {
  NavMeshHit hit;
  // Over the east half, but only the west area may answer: the nearest west floor is its edge.
  ASSERT_TRUE(NavMesh::SamplePosition({15, 0, 15}, hit, kInf, kWestBit));
  EXPECT_EQ(hit.mask, kWestBit);
  EXPECT_NEAR(hit.position.x, 0, 0.35f);
  EXPECT_NEAR(hit.position.z, 15, 0.35f);
  // The west floor ends at x 0, about 15 away, so a limit of 10 finds nothing. The hit still holds
  // the success above, and the failed call has to reset it.
  EXPECT_FALSE(NavMesh::SamplePosition({15, 0, 15}, hit, 10, kWestBit));
  EXPECT_FALSE(hit.hit);
  EXPECT_EQ(hit.mask, 0);
  // No piece of the level has area 12, and a mask of 0 admits no area, so even an unlimited search
  // fails.
  EXPECT_FALSE(NavMesh::SamplePosition({15, 0, 15}, hit, kInf, 1 << 12));
  EXPECT_FALSE(NavMesh::SamplePosition({15, 0, 15}, hit, kInf, 0));
}

TEST_F(NavMeshQueryTest, SampleDistanceLimitAndUnlimitedSearch) {
  NavMeshHit hit;
  // The island ends at x 40, some 60 units from this point.
  EXPECT_FALSE(NavMesh::SamplePosition({100, 0, 0}, hit, 5, NavMesh::AllAreas));
  // Infinity and huge finite limits must act alike. The square of 1e30 does not fit a float, so a
  // search that squares its limit has to cope with overflow.
  for (float far : {kInf, engine::Mathf::Infinity, 1e30f, 1e6f}) {
    ASSERT_TRUE(NavMesh::SamplePosition({100, 0, 0}, hit, far, NavMesh::AllAreas)) << far;
    EXPECT_NEAR(hit.position.x, 39.5f, 0.4f);  // the island's far edge, less the agent radius
    EXPECT_NEAR(hit.distance, 100 - hit.position.x, 0.1f);
  }
  // Far below and far above the level.
  ASSERT_TRUE(NavMesh::SamplePosition({-15, -500, -15}, hit, kInf, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.y, 0, 0.25f);
  ASSERT_TRUE(NavMesh::SamplePosition({0, 400, 30}, hit, kInf, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.y, 2, 0.25f);
  // Every ordered comparison with NaN is false, so neither a NaN position nor a NaN limit may slip
  // through a range test as a match.
  EXPECT_FALSE(NavMesh::SamplePosition({std::nanf(""), 0, 0}, hit, kInf, NavMesh::AllAreas));
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, std::nanf(""), NavMesh::AllAreas));
}

TEST_F(NavMeshQueryTest, BlockingGeometryIsCarvedOut) {
  NavMeshHit hit;
  // The crate's top never carries the mesh; its footprint is cut out with the agent's radius.
  ASSERT_TRUE(NavMesh::SamplePosition({-10, 2.2f, 0}, hit, 10, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.y, 0, 0.25f);
  // The larger of the two offsets from the crate's centre tells how far outside its square the
  // point is. Half the crate is 2 and the agent's radius 0.5, so about 2.5 is expected and 2.3
  // leaves some slack.
  EXPECT_GE(std::max(std::fabs(hit.position.x + 10), std::fabs(hit.position.z)), 2.3f) << hit.position;
  ASSERT_TRUE(NavMesh::SamplePosition({0, 3.2f, 0}, hit, 10, NavMesh::AllAreas));  // on the wall
  // The wall reaches 2 in x but 10 in z; taking 8 off z lets one bound serve both. A point past
  // the end at (0, 10.5) gives 2.5, as does one beside it at x 2.5.
  EXPECT_GE(std::max(std::fabs(hit.position.x), std::fabs(hit.position.z) - 8), 2.3f) << hit.position;
}

TEST_F(NavMeshQueryTest, RayClearGivesTheTargetOnTheSurface) {
  NavMeshHit hit;
  // Raycast returns true when something blocks the way, so false means a clear ray. The target is
  // 1 above the floor, and the hit must give the floor's height instead.
  EXPECT_FALSE(NavMesh::Raycast({-15, 0, -15}, {-15, 1, -5}, hit, NavMesh::AllAreas));
  EXPECT_FALSE(hit.hit);
  EXPECT_NEAR(hit.position.x, -15, 1e-3f);
  EXPECT_NEAR(hit.position.z, -5, 1e-3f);
  EXPECT_NEAR(hit.position.y, 0, 0.25f);
  EXPECT_NEAR(hit.distance, 10, 0.3f);
  EXPECT_EQ(hit.mask, kWestBit);
  // Up the ramp onto the platform: the end point carries the platform's height.
  EXPECT_FALSE(NavMesh::Raycast({0, 0, 15}, {0, 0, 30}, hit, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.y, 2, 0.25f);
  EXPECT_EQ(hit.mask, kPlatformBit);
}

TEST_F(NavMeshQueryTest, RayStopsAtTheBlockingEdge) {
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::Raycast({-10, 0, 5}, {10, 0, 5}, hit, NavMesh::AllAreas));
  EXPECT_TRUE(hit.hit);
  // The wall's west face is at x -2, and the agent's radius moves the stop to -2.5. The normal
  // faces back at the start, and the distance is about 7.5.
  EXPECT_NEAR(hit.position.x, -2.5f, 0.35f);
  EXPECT_NEAR(hit.position.z, 5, 1e-3f);
  EXPECT_NEAR(hit.position.y, 0, 0.25f);
  EXPECT_NEAR(hit.normal.x, -1, 0.05f);
  EXPECT_NEAR(hit.distance, hit.position.x + 10, 0.05f);
  // Off the west area's floor is a blocking edge for a west-only ray.
  ASSERT_TRUE(NavMesh::Raycast({-10, 0, 15}, {10, 0, 15}, hit, kWestBit));
  // No radius comes off here: the floor goes on and only its area changes, so the ray stops at x 0
  // and not at -0.5.
  EXPECT_NEAR(hit.position.x, 0, 0.35f);
  // Off the platform's edge, with the platform's height.
  ASSERT_TRUE(NavMesh::Raycast({0, 2, 30}, {20, 2, 30}, hit, NavMesh::AllAreas));
  // The platform ends at x 5, less the radius of 0.5.
  EXPECT_NEAR(hit.position.x, 4.5f, 0.35f);
  EXPECT_NEAR(hit.position.y, 2, 0.25f);
}

TEST_F(NavMeshQueryTest, RayFromOffTheMeshIsBlockedWhereItStarts) {
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::Raycast({0, 50, 0}, {5, 0, 0}, hit, NavMesh::AllAreas));
  // With no floor near the start, the start itself comes back unchanged, so the comparison is
  // exact.
  EXPECT_EQ(hit.position, Vector3(0, 50, 0));
  EXPECT_EQ(hit.distance, 0);
  EXPECT_TRUE(NavMesh::Raycast({-15, 0, -15}, {std::nanf(""), 0, 0}, hit, NavMesh::AllAreas));
}

TEST_F(NavMeshQueryTest, PathGoesAroundTheWall) {
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, 5}, {10, 0, 5}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  // A straight line would have two corners; going round the wall needs at least one more.
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().x, -10, 1e-3f);
  EXPECT_NEAR(path.corners.back().x, 10, 1e-3f);
  bool passesTheEnd = false;
  // The wall ends at z 10 and both ends of the path are at z 5, so the shorter way round is past
  // the +z end.
  for (auto& c : path.corners) passesTheEnd = passesTheEnd || c.z > 10;
  EXPECT_TRUE(passesTheEnd);
  // Each slanted leg is about 9.3 long and the piece along the wall's end 5, about 23.6 in all;
  // straight through the wall would be 20.
  EXPECT_GT(PathLength(path), 23);  // via (-2.5, 10.5) and (2.5, 10.5)
}

TEST_F(NavMeshQueryTest, PathCrossesTheLinkToTheIsland) {
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({10, 0, -10}, {35, 0, 0}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  bool atStart = false, atEnd = false;
  for (auto& c : path.corners) {
    // The path must have a corner near each end of the link, which shows that it crosses there.
    atStart = atStart || Vector3::Distance(c, {19, 0, 0}) < 0.6f;
    atEnd = atEnd || Vector3::Distance(c, {31, 0, 0}) < 0.6f;
  }
  EXPECT_TRUE(atStart && atEnd);
  // The link's area (2, "jump") left out of the mask: the island is out of reach.
  ASSERT_TRUE(NavMesh::CalculatePath({10, 0, -10}, {35, 0, 0}, kWestBit | kEastBit, path));
  // A partial path still returns true, so callers have to look at the status. It ends on the main
  // ground, whose edge is at x 20.
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  EXPECT_LT(path.corners.back().x, 20);
}

TEST_F(NavMeshQueryTest, PathUpTheRampAndItsFailures) {
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-15, 0, -15}, {3, 2, 32}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  EXPECT_NEAR(path.corners.back().y, 2, 0.25f);
  // Ends off the mesh, or on a floor the mask leaves out.
  EXPECT_FALSE(NavMesh::CalculatePath({-15, 0, -15}, {100, 0, 0}, NavMesh::AllAreas, path));
  // The path still holds the corners of the success above; a failed call has to empty it as well
  // as mark it invalid.
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(path.corners.empty());
  EXPECT_FALSE(NavMesh::CalculatePath({-15, 0, -15}, {15, 0, 15}, kWestBit, path));
}

TEST(NavMeshEmptyTest, QueriesWithoutAMeshFindNothing) {
  // Another suite may have left its mesh installed, so this test removes it first.
  NavMesh::Clear();
  NavMeshHit hit;
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::isBuilt());
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, kInf, NavMesh::AllAreas));
  // Without a mesh the ray counts as blocked, while the other queries report failure with false.
  EXPECT_TRUE(NavMesh::Raycast({0, 0, 0}, {1, 0, 0}, hit, NavMesh::AllAreas));
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 0}, NavMesh::AllAreas, path));
  // Geometry with nothing walkable builds an empty mesh.
  engine::NavMeshSource blocks;
  navtest::AddBlock(blocks, {0, 0, 0}, {4, 4, 4});
  // Build succeeds although nothing is walkable, so its result alone does not tell that there is a
  // mesh to query.
  EXPECT_TRUE(NavMesh::Build(blocks));
  EXPECT_FALSE(NavMesh::isBuilt());
}

}  // namespace
