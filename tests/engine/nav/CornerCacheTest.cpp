// Agents' corner finding with reuse: bit for bit the corridor's own corners, on walks over the
// test level and after each change that must not be answered from what was kept.
#include <DetourCommon.h>
#include <DetourPathCorridor.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "NavTestGeometry.h"
#include "NavTestLevel.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/detail/CornerCache.h"
#include "engine/nav/detail/NavRuntime.h"
#include "engine/nav/detail/StraightPath.h"
#include "engine/testing/TestWorld.h"

using namespace engine;
using engine::nav_detail::CornerCache;
using engine::nav_detail::kCorners;
using engine::nav_detail::NavRuntime;

namespace {

struct Corners {
  int n = 0;
  float verts[kCorners * 3] = {};
  unsigned char flags[kCorners] = {};
  dtPolyRef polys[kCorners] = {};
  // Only the first n entries are an answer.
  bool operator==(const Corners& o) const {
    const auto k = static_cast<std::size_t>(n);
    return n == o.n && std::memcmp(verts, o.verts, sizeof(float) * 3 * k) == 0 &&
           std::memcmp(flags, o.flags, k) == 0 && std::memcmp(polys, o.polys, sizeof(dtPolyRef) * k) == 0;
  }
};

std::ostream& operator<<(std::ostream& os, const Corners& c) {
  os << c.n << " corners:";
  for (int i = 0; i < c.n; ++i)
    os << " (" << c.verts[i * 3] << ", " << c.verts[i * 3 + 1] << ", " << c.verts[i * 3 + 2] << ")/"
       << int(c.flags[i]) << "/" << c.polys[i];
  return os;
}

class CornerCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(NavMesh::Build(navtest::TestLevel()));
    corridor.init(nav_detail::kMaxPathPolys);
  }
  void TearDown() override { NavMesh::Clear(); }

  NavRuntime& rt() { return NavRuntime::Get(); }
  bool Place(const Vector3& p) {
    dtPolyRef ref = 0;
    Vector3 at;
    if (!rt().Snap(p, filter, ref, at)) return false;
    const float pos[3] = {at.x, at.y, at.z};
    corridor.reset(ref, pos);
    return true;
  }
  bool PlanTo(const Vector3& p) {
    dtPolyRef endRef = 0;
    Vector3 end;
    if (!rt().Snap(p, filter, endRef, end)) return false;
    dtPolyRef polys[nav_detail::kMaxPathPolys];
    int n = 0;
    const float e[3] = {end.x, end.y, end.z};
    if (dtStatusFailed(rt().query()->findPath(corridor.getFirstPoly(), endRef, corridor.getPos(), e, &filter, polys,
                                              &n, nav_detail::kMaxPathPolys)) ||
        n == 0)
      return false;
    corridor.setCorridor(e, polys, n);
    return true;
  }
  Corners Reference() {
    Corners c;
    c.n = corridor.findCorners(c.verts, c.flags, c.polys, kCorners, rt().query(), &filter);
    return c;
  }
  Corners Cached(unsigned version) {
    Corners c;
    c.n = cache.Find(corridor.getPos(), corridor.getTarget(), corridor.getPath(), corridor.getPathCount(),
                     *rt().query(), version, c.verts, c.flags, c.polys);
    return c;
  }
  Corners Cached() { return Cached(rt().version()); }
  // One step of `d` toward the first corner, the way an agent moves along its corridor.
  void StepToward(const Corners& c, float d) {
    if (c.n == 0) return;
    const float* pos = corridor.getPos();
    float dir[3];
    dtVsub(dir, &c.verts[0], pos);
    dir[1] = 0;
    const float len = dtVlen(dir);
    if (len <= 0) return;
    float t[3];
    dtVmad(t, pos, dir, std::min(d, len) / len);
    corridor.movePosition(t, rt().query(), &filter);
  }

  engine::testing::TestWorld w{1};
  dtQueryFilter filter = nav_detail::MakeFilter(NavMesh::AllAreas);
  dtPathCorridor corridor;
  CornerCache cache;
};

// Walks between random points of the level (round the wall, the crate, up the ramp, to the
// link) compared at every step; the reuse must actually have answered some of them.
TEST_F(CornerCacheTest, WalksGiveTheCorridorsOwnCorners) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> xz(-19, 19);
  const Vector3 extra[] = {{0, 2, 30}, {19, 0, 0}, {-10, 0, 0}};
  int answers[3] = {};
  int walks = 0;
  for (int k = 0; k < 40; ++k) {
    const Vector3 from(xz(rng), 0, xz(rng));
    const Vector3 to = k % 4 == 3 ? extra[k % 3] : Vector3(xz(rng), 0, xz(rng));
    if (!Place(from) || !PlanTo(to)) continue;
    ++walks;
    for (int step = 0; step < 1500; ++step) {
      const Corners want = Reference();
      const Corners got = Cached();
      ASSERT_EQ(got, want) << "walk " << k << " step " << step;
      ++answers[static_cast<int>(cache.lastAnswer())];
      if (step % 7 == 0) {
        ASSERT_EQ(Cached(), want) << "asked again, walk " << k << " step " << step;
        EXPECT_EQ(cache.lastAnswer(), CornerCache::Answer::Still);
      }
      if (want.n == 0 || (want.n == 1 && dtVdist2D(&want.verts[0], corridor.getPos()) < 0.05f)) break;
      StepToward(want, 0.06f);
    }
  }
  EXPECT_GT(walks, 30);
  EXPECT_GT(answers[static_cast<int>(CornerCache::Answer::Rest)], 200);
  EXPECT_GT(answers[static_cast<int>(CornerCache::Answer::Walked)], 200);
}

// What was kept describes one corridor, target and mesh: each change below alters the corners
// after the first one (or the mesh they lie on) and must be seen.
TEST_F(CornerCacheTest, ChangesBeyondTheFirstCornerAreSeen) {
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // From the south-west the first corner is the wall's south-west end whichever way lies beyond.
  const Vector3 start(-15, 0, -15);
  const Change changes[] = {
      {"the end moves along the same far side", [&] { ASSERT_TRUE(PlanTo({10, 0, 7})); }},
      {"the end moves beyond the wall's other end", [&] { ASSERT_TRUE(PlanTo({10, 0, 15})); }},
      {"the end moves within its own polygon", [&] {
         float t[3];
         dtVcopy(t, corridor.getTarget());
         t[0] += 0.25f;
         corridor.moveTargetPosition(t, rt().query(), &filter);
       }},
      {"the corridor goes on past the same end, to the link", [&] {
         float end[3];
         dtVcopy(end, corridor.getTarget());
         ASSERT_TRUE(PlanTo({35, 0, 0}));
         std::vector<dtPolyRef> polys(corridor.getPath(), corridor.getPath() + corridor.getPathCount());
         corridor.setCorridor(end, polys.data(), static_cast<int>(polys.size()));
       }},
      {"the corridor is cut short behind the first corner", [&] {
         const int n = corridor.getPathCount();
         ASSERT_GT(n, 3);
         float end[3];
         dtVcopy(end, corridor.getTarget());
         std::vector<dtPolyRef> polys(corridor.getPath(), corridor.getPath() + n - 1);
         corridor.setCorridor(end, polys.data(), n - 1);
       }},
  };
  for (const Change& c : changes) {
    ASSERT_TRUE(Place(start));
    ASSERT_TRUE(PlanTo({10, 0, 5}));
    cache.Clear();
    Corners before = Cached();
    // Walk a little so the kept rest belongs to an earlier position.
    for (int i = 0; i < 5; ++i) {
      StepToward(before, 0.1f);
      before = Cached();
    }
    ASSERT_EQ(before, Reference()) << c.what;
    ASSERT_EQ(cache.lastAnswer(), CornerCache::Answer::Rest) << c.what << ": " << before;
    c.apply();
    const Corners want = Reference();
    EXPECT_FALSE(want == before) << c.what << ": the change must alter the corners";
    EXPECT_EQ(Cached(), want) << c.what;
  }
}

// The funnel walk over kept portals against Detour's own, status and every corner, for whole
// and cut-off answers, on random corridors and on corridors broken in the middle or at the end.
TEST_F(CornerCacheTest, StraightPathIsDetoursStringPulling) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> xz(-19, 19);
  const Vector3 extra[] = {{35, 0, 0}, {0, 2, 30}, {19, 0, 0}};
  nav_detail::PortalTable portals;
  const dtNavMeshQuery& q = *rt().query();
  int compared = 0, partial = 0, knownInside = 0;
  auto compare = [&](const float* start, const float* end, const dtPolyRef* path, int n, const char* what) {
    float closest[3] = {};
    const bool endOk = dtStatusSucceed(q.closestPointOnPolyBoundary(path[n - 1], end, closest));
    // A start known to lie inside the first polygon may skip the test: the answer must not change.
    bool inside = false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusSucceed(rt().mesh()->getTileAndPolyByRef(path[0], &tile, &poly))) {
      float pv[DT_VERTS_PER_POLYGON * 3];
      for (int i = 0; i < poly->vertCount; ++i) dtVcopy(&pv[i * 3], &tile->verts[poly->verts[i] * 3]);
      inside = dtPointInPolygon(start, pv, poly->vertCount);
    }
    for (int max : {1, 2, 3, 4, 8, 64}) {
      for (bool known : {false, true}) {
        if (known && !inside) continue;
        Corners want, got;
        dtPolyRef wantPolys[64], gotPolys[64];
        float wantVerts[64 * 3], gotVerts[64 * 3];
        unsigned char wantFlags[64], gotFlags[64];
        const dtStatus ws = q.findStraightPath(start, end, path, n, wantVerts, wantFlags, wantPolys, &want.n, max, 0);
        dtStatus gs = DT_FAILURE | DT_INVALID_PARAM;
        got.n = 0;
        if (endOk)
          gs = nav_detail::StraightPath(q, portals, start, end, closest, path, n, gotVerts, gotFlags, gotPolys, &got.n,
                                        max, known);
        ASSERT_EQ(gs, ws) << what << " max " << max << " known inside " << known;
        ASSERT_EQ(got.n, want.n) << what << " max " << max << " known inside " << known;
        const auto k = static_cast<std::size_t>(want.n);
        ASSERT_EQ(std::memcmp(gotVerts, wantVerts, sizeof(float) * 3 * k), 0) << what << " max " << max;
        ASSERT_EQ(std::memcmp(gotFlags, wantFlags, k), 0) << what << " max " << max;
        ASSERT_EQ(std::memcmp(gotPolys, wantPolys, sizeof(dtPolyRef) * k), 0) << what << " max " << max;
        ++compared;
        knownInside += known;
        partial += (ws & DT_PARTIAL_RESULT) != 0;
      }
    }
  };
  for (int k = 0; k < 60; ++k) {
    const Vector3 from(xz(rng), 0, xz(rng));
    const Vector3 to = k % 3 == 2 ? extra[(k / 3) % 3] : Vector3(xz(rng), 0, xz(rng));
    if (!Place(from) || !PlanTo(to)) continue;
    const int n = corridor.getPathCount();
    std::vector<dtPolyRef> path(corridor.getPath(), corridor.getPath() + n);
    compare(corridor.getPos(), corridor.getTarget(), path.data(), n, "whole");
    // Off the corridor's own polygons: both clamp the start and the end.
    float off[3];
    dtVcopy(off, corridor.getPos());
    off[0] += 3.0f;
    compare(off, corridor.getTarget(), path.data(), n, "start off its polygon");
    if (n > 2) {
      std::vector<dtPolyRef> broken = path;
      broken.erase(broken.begin() + n / 2);
      compare(corridor.getPos(), corridor.getTarget(), broken.data(), n - 1, "a polygon left out");
      broken = path;
      broken[static_cast<std::size_t>(n / 2)] = broken.back() + 1000;
      compare(corridor.getPos(), corridor.getTarget(), broken.data(), n, "a polygon that does not exist");
    }
  }
  const dtPolyRef none = 0;
  const float zero[3] = {0, 0, 0};
  Corners c;
  EXPECT_EQ(nav_detail::StraightPath(q, portals, zero, zero, zero, &none, 1, c.verts, c.flags, c.polys, &c.n, 4),
            q.findStraightPath(zero, zero, &none, 1, c.verts, c.flags, c.polys, &c.n, 4, 0));
  EXPECT_GT(compared, 500);
  EXPECT_GT(partial, 20);
  EXPECT_GT(knownInside, 100);
  EXPECT_GT(portals.size(), 20u);
}

// A mesh built anew hands out the same polygon references for other places: the level moved
// aside gives the same polygons with other corners, and nothing the walks kept of the old mesh
// (portals, the clamped end) may answer for the new one.
TEST_F(CornerCacheTest, ARebuiltMeshElsewhereIsWalkedAfresh) {
  const Vector3 from(-15, 0, -15), to(10, 0, 5), offset(0.5f, 0, 0.25f);
  ASSERT_TRUE(Place(from));
  ASSERT_TRUE(PlanTo(to));
  const std::vector<dtPolyRef> path(corridor.getPath(), corridor.getPath() + corridor.getPathCount());
  const Corners before = Cached();
  ASSERT_EQ(before, Reference());
  engine::NavMeshSource moved = navtest::TestLevel();
  for (Vector3& v : moved.vertices) v = v + offset;
  for (engine::NavMeshSolid& solid : moved.solids) {
    for (Vector4& p : solid.planes) p.w += p.x * offset.x + p.y * offset.y + p.z * offset.z;
    solid.min = solid.min + offset;
    solid.max = solid.max + offset;
  }
  for (engine::NavMeshLinkSource& l : moved.links) {
    l.start = l.start + offset;
    l.end = l.end + offset;
  }
  ASSERT_TRUE(NavMesh::Build(moved));
  ASSERT_TRUE(Place(from + offset));
  ASSERT_TRUE(PlanTo(to + offset));
  ASSERT_EQ(std::vector<dtPolyRef>(corridor.getPath(), corridor.getPath() + corridor.getPathCount()), path)
      << "the moved level must repeat the polygons";
  const Corners want = Reference();
  EXPECT_FALSE(want == before);
  EXPECT_EQ(Cached(), want);
}

TEST_F(CornerCacheTest, ANewMeshDropsWhatWasKept) {
  ASSERT_TRUE(Place({-15, 0, -15}));
  ASSERT_TRUE(PlanTo({10, 0, 5}));
  const unsigned v = rt().version();
  Cached(v);
  Cached(v);
  ASSERT_EQ(cache.lastAnswer(), CornerCache::Answer::Still);
  EXPECT_EQ(Cached(v + 1), Reference());
  EXPECT_EQ(cache.lastAnswer(), CornerCache::Answer::Walked);
  StepToward(Reference(), 0.1f);
  Cached(v + 1);
  EXPECT_EQ(cache.lastAnswer(), CornerCache::Answer::Rest);
  StepToward(Reference(), 0.1f);
  EXPECT_EQ(Cached(v + 2), Reference());
  EXPECT_EQ(cache.lastAnswer(), CornerCache::Answer::Walked);
}

}  // namespace
