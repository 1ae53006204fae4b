// A remembered navmesh sample must be taken afresh whenever an input bit or the mesh changes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "NavTestLevel.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSampleMemo.h"

using engine::NavMesh;
using engine::NavMeshHit;
using engine::NavMeshSampleMemo;
using engine::Vector3;

namespace {

// The defaults describe a hit, 1.5 above the west ground with a limit of 3, so a test can alter
// one input and leave the rest alone.
struct Query {
  Vector3 at{-15, 1.5f, -15};
  float distance = 3;
  int mask = NavMesh::AllAreas;
};

void BuildLevel() {
  std::string err;
  ASSERT_TRUE(NavMesh::Build(navtest::TestLevel(), {}, &err)) << err;
}

// Compares without tolerance: a remembered answer must equal the direct one, not just come close.
void ExpectSameHit(const NavMeshHit& a, const NavMeshHit& b) {
  EXPECT_EQ(a.position, b.position);
  EXPECT_EQ(a.normal, b.normal);
  EXPECT_EQ(a.distance, b.distance);
  EXPECT_EQ(a.mask, b.mask);
  EXPECT_EQ(a.hit, b.hit);
}

// Builds the level anew for each test, since some of them clear or replace the mesh.
class NavMeshSampleMemoTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildLevel(); }
  void TearDown() override { NavMesh::Clear(); }

  // Samples through the memo and checks the answer against a direct query.
  bool Sample(NavMeshSampleMemo& memo, const Query& q) {
    NavMeshHit got, want;
    // A junk value that the memo must overwrite, on a miss as well as on a hit; a field left
    // untouched would differ from the direct query's.
    got.mask = 12345;
    const bool found = memo.Sample(q.at, got, q.distance, q.mask);
    EXPECT_EQ(found, NavMesh::SamplePosition(q.at, want, q.distance, q.mask));
    ExpectSameHit(got, want);
    return found;
  }
};

TEST_F(NavMeshSampleMemoTest, RepeatedQueryReusesTheSameAnswer) {
  NavMeshSampleMemo memo;
  const Query q;
  EXPECT_TRUE(Sample(memo, q));
  EXPECT_FALSE(memo.reused());
  EXPECT_TRUE(Sample(memo, q));
  EXPECT_TRUE(memo.reused());
}

TEST_F(NavMeshSampleMemoTest, EveryChangeTakesAFreshSample) {
  struct Case {
    const char* name;
    Query start;
    std::function<void(Query&)> change;
  };
  // The sign row needs care: -0.0f == 0.0f is true, so a memo comparing its inputs with == would
  // reuse the old sample. The last row rebuilds the same level, which must still count as a new
  // mesh.
  const Case cases[] = {
      {"x moved by one ulp", {}, [](Query& q) { q.at.x = std::nextafter(q.at.x, 0.0f); }},
      {"y moved by one ulp", {}, [](Query& q) { q.at.y = std::nextafter(q.at.y, 10.0f); }},
      {"z moved by one ulp", {}, [](Query& q) { q.at.z = std::nextafter(q.at.z, 0.0f); }},
      {"zero's sign flipped", {Vector3(0, 0.5f, 0)}, [](Query& q) { q.at.x = -0.0f; }},
      {"another distance", {}, [](Query& q) { q.distance = 0.5f; }},
      {"another mask", {}, [](Query& q) { q.mask = 1 << navtest::kEastArea; }},
      {"mesh removed", {}, [](Query&) { NavMesh::Clear(); }},
      {"mesh reinstalled unchanged", {}, [](Query&) { BuildLevel(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Needed for each row, because the one that removes the mesh would leave the next without any.
    BuildLevel();
    NavMeshSampleMemo memo;
    Query q = c.start;
    Sample(memo, q);
    Sample(memo, q);
    // Proves that the memo was reusing its answer before the change; without this, a memo that
    // never reuses would pass.
    ASSERT_TRUE(memo.reused());
    c.change(q);
    Sample(memo, q);
    EXPECT_FALSE(memo.reused());
  }
}

TEST_F(NavMeshSampleMemoTest, MissIsRememberedUntilAMeshArrives) {
  NavMesh::Clear();
  NavMeshSampleMemo memo;
  const Query q;
  EXPECT_FALSE(Sample(memo, q));
  EXPECT_FALSE(Sample(memo, q));
  EXPECT_TRUE(memo.reused());
  // The query is the same as before, so only the new mesh can make the memo drop its remembered
  // miss.
  BuildLevel();
  EXPECT_TRUE(Sample(memo, q));
  EXPECT_FALSE(memo.reused());
}

// Asks only that the version differs after each step, not that it grows.
TEST(NavMeshVersionTest, ChangesOnInstallAndRemoval) {
  const auto v0 = NavMesh::version();
  BuildLevel();
  const auto v1 = NavMesh::version();
  EXPECT_NE(v1, v0);
  NavMesh::Clear();
  EXPECT_NE(NavMesh::version(), v1);
}

}  // namespace
