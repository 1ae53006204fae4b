// The agents' corridor against Detour's own: after every move, short or long, into walls, off
// the mesh, up the ramp, onto polygon corners and across the link, the same answer, position
// bits and corridor; and what it claims to know about its position holds after each.
#include <DetourCommon.h>
#include <DetourPathCorridor.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "ArenaScene.h"
#include "NavTestLevel.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/detail/NavRuntime.h"
#include "engine/nav/detail/PathCorridor.h"
#include "engine/testing/TestWorld.h"

using namespace engine;
using engine::nav_detail::NavRuntime;
using engine::nav_detail::PathCorridor;

namespace {

// Our corridor and Detour's side by side, moved alike and compared after each change.
class CorridorPair : public ::testing::Test {
 protected:
  CorridorPair() { theirs.init(nav_detail::kMaxPathPolys); }

  NavRuntime& rt() { return NavRuntime::Get(); }
  dtNavMeshQuery& q() { return *rt().query(); }
  bool Place(const Vector3& p) {
    dtPolyRef ref = 0;
    Vector3 at;
    if (!rt().Snap(p, filter, ref, at)) return false;
    const float pos[3] = {at.x, at.y, at.z};
    theirs.reset(ref, pos);
    ours.Reset(ref, pos);
    return true;
  }
  bool PlanTo(const Vector3& p) {
    dtPolyRef endRef = 0;
    Vector3 end;
    if (!rt().Snap(p, filter, endRef, end)) return false;
    dtPolyRef polys[nav_detail::kMaxPathPolys];
    int n = 0;
    const float e[3] = {end.x, end.y, end.z};
    if (dtStatusFailed(q().findPath(theirs.getFirstPoly(), endRef, theirs.getPos(), e, &filter, polys, &n,
                                    nav_detail::kMaxPathPolys)) ||
        n == 0)
      return false;
    theirs.setCorridor(e, polys, n);
    ours.SetCorridor(e, polys, n);
    return true;
  }
  // Both move to `t`; false once they disagree (the failure says how).
  ::testing::AssertionResult Move(const float* t) {
    const bool want = theirs.movePosition(t, &q(), &filter);
    const bool got = ours.MovePosition(t, q(), filter);
    if (got != want) return ::testing::AssertionFailure() << "answered " << got << ", Detour " << want;
    return Same();
  }
  ::testing::AssertionResult Same() {
    if (std::memcmp(ours.pos(), theirs.getPos(), sizeof(float) * 3) != 0)
      return ::testing::AssertionFailure()
             << "position (" << ours.pos()[0] << ", " << ours.pos()[1] << ", " << ours.pos()[2] << "), Detour ("
             << theirs.getPos()[0] << ", " << theirs.getPos()[1] << ", " << theirs.getPos()[2] << ")";
    if (std::memcmp(ours.target(), theirs.getTarget(), sizeof(float) * 3) != 0)
      return ::testing::AssertionFailure() << "target";
    if (ours.pathCount() != theirs.getPathCount())
      return ::testing::AssertionFailure() << ours.pathCount() << " polygons, Detour " << theirs.getPathCount();
    if (!std::equal(ours.path(), ours.path() + ours.pathCount(), theirs.getPath()))
      return ::testing::AssertionFailure() << "corridor polygons";
    if (const dtPolyRef inside = ours.knownInside()) {
      const dtMeshTile* tile = nullptr;
      const dtPoly* poly = nullptr;
      float verts[DT_VERTS_PER_POLYGON * 3];
      if (dtStatusFailed(rt().mesh()->getTileAndPolyByRef(inside, &tile, &poly)))
        return ::testing::AssertionFailure() << "known inside a polygon the mesh does not hold";
      for (int i = 0; i < poly->vertCount; ++i) dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
      if (!dtPointInPolygon(ours.pos(), verts, poly->vertCount))
        return ::testing::AssertionFailure() << "known inside a polygon it is not over";
      ++knownInside;
    }
    return ::testing::AssertionSuccess();
  }
  // A vertex of the first polygon, or a point on one of its edges.
  void OnFirstPolygon(std::mt19937& rng, float* out) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    rt().mesh()->getTileAndPolyByRefUnsafe(ours.firstPoly(), &tile, &poly);
    const int i = static_cast<int>(rng() % poly->vertCount);
    const float* a = &tile->verts[poly->verts[i] * 3];
    const float* b = &tile->verts[poly->verts[(i + 1) % poly->vertCount] * 3];
    if (rng() % 2) dtVcopy(out, a);
    else dtVlerp(out, a, b, std::uniform_real_distribution<float>(0, 1)(rng));
  }

  struct Tally {
    int moves = 0, stopped = 0, regrouped = 0;
  };
  // Walks from each start toward its end with steps of every size, each compared: small steps
  // inside one polygon, long jumps that cross many and stop at walls, points high above or below,
  // exact polygon corners and edges, standing still.
  void Walk(std::mt19937& rng, const Vector3& from, const Vector3& to, Tally& tally) {
    std::uniform_real_distribution<float> unit(-1, 1);
    if (!Place(from) || !PlanTo(to)) return;
    ASSERT_TRUE(Same()) << "placed";
    for (int step = 0; step < 300; ++step) {
      const float* pos = ours.pos();
      float t[3];
      const unsigned kind = rng() % 10;
      if (kind < 5) {
        float dir[3];
        dtVsub(dir, ours.target(), pos);
        dir[1] = 0;
        const float len = dtVlen(dir);
        if (len < 0.05f) break;
        dtVmad(t, pos, dir, std::min(0.3f, len) / len);
      } else if (kind < 8) {
        const float reach = kind == 5 ? 0.5f : kind == 6 ? 3.0f : 12.0f;
        const float d[3] = {unit(rng) * reach, unit(rng) * 4, unit(rng) * reach};
        dtVadd(t, pos, d);
      } else if (kind == 8) {
        OnFirstPolygon(rng, t);
      } else {
        dtVcopy(t, pos);
      }
      const std::vector<dtPolyRef> before(ours.path(), ours.path() + ours.pathCount());
      ASSERT_TRUE(Move(t)) << "step " << step << " kind " << kind;
      ++tally.moves;
      tally.stopped += dtVdist2DSqr(ours.pos(), t) > 1e-6f;
      tally.regrouped += !std::equal(before.begin(), before.end(), ours.path(), ours.path() + ours.pathCount());
    }
  }

  dtQueryFilter filter = nav_detail::MakeFilter(NavMesh::AllAreas);
  dtPathCorridor theirs;
  PathCorridor ours{nav_detail::kMaxPathPolys};
  int knownInside = 0;
};

class PathCorridorTest : public CorridorPair {
 protected:
  void SetUp() override { ASSERT_TRUE(NavMesh::Build(navtest::TestLevel())); }
  void TearDown() override { NavMesh::Clear(); }
  engine::testing::TestWorld w{1};
};

// Walks round the wall and the crate, up the ramp, to the link and beyond the level's edge.
TEST_F(PathCorridorTest, MovesAsDetoursCorridor) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> xz(-19, 19);
  const Vector3 extra[] = {{0, 2, 30}, {19, 0, 0}, {35, 0, 0}, {-10, 0, 0}};
  Tally tally;
  for (int k = 0; k < 60; ++k) {
    const Vector3 to = k % 3 == 2 ? extra[k % 4] : Vector3(xz(rng), 0, xz(rng));
    Walk(rng, {xz(rng), 0, xz(rng)}, to, tally);
    ASSERT_FALSE(HasFatalFailure()) << "walk " << k;
  }
  EXPECT_GT(tally.moves, 5000);
  EXPECT_GT(tally.stopped, 500);
  EXPECT_GT(tally.regrouped, 500);
  EXPECT_GT(knownInside, 2000);
}

// A move that cannot start changes nothing on either: a target not finite, a first polygon the
// mesh does not hold.
TEST_F(PathCorridorTest, AMoveThatCannotStartChangesNothing) {
  ASSERT_TRUE(Place({-15, 0, -15}));
  ASSERT_TRUE(PlanTo({10, 0, 5}));
  float before[3];
  dtVcopy(before, ours.pos());
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float bad[][3] = {{nan, 0, -15}, {-15, inf, -15}, {-15, 0, -inf}};
  for (const auto& t : bad) {
    EXPECT_FALSE(ours.MovePosition(t, q(), filter));
    EXPECT_TRUE(Move(t));
  }
  EXPECT_EQ(std::memcmp(before, ours.pos(), sizeof before), 0);
  const dtPolyRef missing = ours.firstPoly() + 0xfffff;
  ASSERT_FALSE(rt().mesh()->isValidPolyRef(missing));
  theirs.reset(missing, before);
  ours.Reset(missing, before);
  const float near[3] = {before[0] + 0.2f, before[1], before[2]};
  EXPECT_FALSE(ours.MovePosition(near, q(), filter));
  EXPECT_TRUE(Move(near));
}

// A corridor that passes its first polygons again (as merged corridors may): a step that stays
// in the first polygon, and one into the second, cut it where Detour's merge does.
TEST_F(PathCorridorTest, ACorridorThatComesBackIsCutAsDetoursIs) {
  ASSERT_TRUE(Place({-15, 0, -15}));
  ASSERT_TRUE(PlanTo({10, 0, 5}));
  ASSERT_GT(ours.pathCount(), 3);
  std::vector<dtPolyRef> polys(ours.path(), ours.path() + ours.pathCount());
  polys.insert(polys.begin() + 2, {polys[0], polys[1]});
  float target[3];
  dtVcopy(target, ours.target());
  float inFirst[3], inSecond[3];
  dtVcopy(inFirst, ours.pos());
  inFirst[0] += 0.01f;
  {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    rt().mesh()->getTileAndPolyByRefUnsafe(polys[1], &tile, &poly);
    dtVset(inSecond, 0, 0, 0);
    for (int i = 0; i < poly->vertCount; ++i) dtVadd(inSecond, inSecond, &tile->verts[poly->verts[i] * 3]);
    dtVscale(inSecond, inSecond, 1.0f / poly->vertCount);
  }
  for (const float* t : {inFirst, inSecond}) {
    ASSERT_TRUE(Place({-15, 0, -15}));
    theirs.setCorridor(target, polys.data(), static_cast<int>(polys.size()));
    ours.SetCorridor(target, polys.data(), static_cast<int>(polys.size()));
    ASSERT_TRUE(Move(t));
    EXPECT_LT(ours.pathCount(), static_cast<int>(polys.size()) - 1);
  }
}

// Over the link: the same polygons on each side, the same ends, the same corridor after; a
// link the corridor does not hold is refused by both.
TEST_F(PathCorridorTest, CrossesTheLinkAsDetoursCorridor) {
  ASSERT_TRUE(Place({10, 0, 3}));
  ASSERT_TRUE(PlanTo({35, 0, 0}));
  dtPolyRef link = 0;
  for (int i = 0; i < ours.pathCount(); ++i)
    if (rt().LinkByPoly(ours.path()[i])) link = ours.path()[i];
  ASSERT_NE(link, 0u);
  for (int step = 0; step < 400; ++step) {
    float dir[3], t[3];
    const float start[3] = {19, 0, 0};
    dtVsub(dir, start, ours.pos());
    dir[1] = 0;
    const float len = dtVlen(dir);
    if (len < 0.05f) break;
    dtVmad(t, ours.pos(), dir, std::min(0.25f, len) / len);
    ASSERT_TRUE(Move(t)) << "step " << step;
  }
  dtPolyRef wantRefs[2] = {}, gotRefs[2] = {};
  float wantStart[3] = {}, wantEnd[3] = {}, gotStart[3] = {}, gotEnd[3] = {};
  EXPECT_FALSE(ours.MoveOverOffMeshConnection(link + 7777, gotRefs, gotStart, gotEnd, *rt().mesh()));
  EXPECT_FALSE(theirs.moveOverOffmeshConnection(link + 7777, wantRefs, wantStart, wantEnd, &q()));
  ASSERT_TRUE(Same());
  const bool want = theirs.moveOverOffmeshConnection(link, wantRefs, wantStart, wantEnd, &q());
  ASSERT_TRUE(want);
  EXPECT_EQ(ours.MoveOverOffMeshConnection(link, gotRefs, gotStart, gotEnd, *rt().mesh()), want);
  EXPECT_EQ(gotRefs[0], wantRefs[0]);
  EXPECT_EQ(gotRefs[1], wantRefs[1]);
  EXPECT_EQ(std::memcmp(gotStart, wantStart, sizeof gotStart), 0);
  EXPECT_EQ(std::memcmp(gotEnd, wantEnd, sizeof gotEnd), 0);
  EXPECT_TRUE(Same());
}

// The arena's mesh: many tiles, slopes, stairs, the doors' floors and every area.
class ArenaCorridorTest : public CorridorPair {
 protected:
  static void SetUpTestSuite() { navtest::ArenaScene::Load("corridor"); }
  static void TearDownTestSuite() { navtest::ArenaScene::Unload(); }
  void SetUp() override { ASSERT_TRUE(navtest::ArenaScene::Ready()); }
};

TEST_F(ArenaCorridorTest, MovesAsDetoursCorridor) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> xz(-190, 190), near(-40, 40);
  auto onMesh = [](const Vector3& p) {
    NavMeshHit hit;
    return NavMesh::SamplePosition(p, hit, 30, NavMesh::AllAreas) ? hit.position : p;
  };
  Tally tally;
  for (int k = 0; k < 80; ++k) {
    const Vector3 from = onMesh({xz(rng), 0, xz(rng)});
    Walk(rng, from, onMesh(from + Vector3(near(rng), 0, near(rng))), tally);
    ASSERT_FALSE(HasFatalFailure()) << "walk " << k;
  }
  EXPECT_GT(tally.moves, 5000);
  EXPECT_GT(tally.stopped, 500);
  EXPECT_GT(tally.regrouped, 500);
  EXPECT_GT(knownInside, 2000);
}

}  // namespace
