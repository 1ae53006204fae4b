// The zone's static queries over the published circles.
#include "ZoneFixture.h"

namespace zonetest {
namespace {

// Runs one table of points through the zone's three static queries, which read nothing but the
// static circles and stage set before each row. The safeOnly flag goes to the inside and
// closest-point queries; damage and volume are asked without it, so a point outside the target
// circle but inside the play circle takes no damage.
struct QueryCase {
  const char* name;
  bool playActive;
  float playRadius;
  bool safeActive;
  float safeRadius;
  Vector3 point;
  bool safeOnly;
  bool inside;
  Vector3 closest;
  float damage, volume;
};

// An outside point is pulled to one unit within the edge: 10 + (20 - 1) = 29. With radius 0.5 that
// inset would be negative, so the centre is used.
TEST(ZoneQueries, CirclesAnswerInsideClosestAndDamage) {
  // Play circle at (10, 0, 0); target circle at (0, 0, 0); stage 2 (damage 0.025).
  const QueryCase cases[] = {
      {"inside, deep", true, 20, false, 0, {10, 5, 0}, false, true, {10, 5, 0}, 0, 0},
      {"inside, near the edge", true, 20, false, 0, {10, 0, 12.5f}, false, true, {10, 0, 12.5f}, 0, 0.25f},
      {"exactly on the circle", true, 20, false, 0, {30, 0, 0}, false, false, {30, 0, 0}, 0, 1},
      {"outside, height kept", true, 20, false, 0, {50, 7, 0}, false, false, {29, 7, 0}, 0.025f, 1},
      {"inactive zone", false, 20, false, 0, {500, 0, 0}, false, true, {500, 0, 0}, 0, 0},
      {"radius 0", true, 0, false, 0, {13, 0, 4}, false, false, {13, 0, 4}, 0.025f, 1},
      {"radius 0.5 pulls to the centre", true, 0.5f, false, 0, {13, 0, 4}, false, false, {10, 0, 0}, 0.025f, 1},
      {"safe zone only", true, 20, true, 5, {10, 0, 0}, true, false, {4, 0, 0}, 0, 0},
      {"safe zone only, inside it", true, 20, true, 5, {1, 0, 1}, true, true, {1, 0, 1}, 0, 0.0730953f},
      {"safe zone only, none shown", true, 20, false, 5, {50, 0, 0}, true, false, {29, 0, 0}, 0.025f, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayAreaWall::ResetStatics();
    PlayAreaWall::playZoneActive = c.playActive;
    PlayAreaWall::playZoneCenter = Vector3(10, 3, 0);
    PlayAreaWall::playZoneRadius = c.playRadius;
    // The target circle's centre is not set here; the rows rely on it being the origin after
    // ResetStatics.
    PlayAreaWall::safeZoneActive = c.safeActive;
    PlayAreaWall::safeZoneRadius = c.safeRadius;
    PlayAreaWall::stage_static = 2;
    EXPECT_EQ(PlayAreaWall::IsInArea(c.point, c.safeOnly), c.inside);
    Vector3 p = PlayAreaWall::ClosestInside(c.point, c.safeOnly);
    EXPECT_NEAR(p.x, c.closest.x, 1e-4f);
    EXPECT_NEAR(p.y, c.closest.y, 1e-4f);
    EXPECT_NEAR(p.z, c.closest.z, 1e-4f);
    // Neither result can be -1, so an output left unwritten fails the checks.
    float damage = -1, volume = -1;
    PlayAreaWall::DamageAndVolume(c.point, damage, volume);
    EXPECT_FLOAT_EQ(damage, c.damage);
    EXPECT_NEAR(volume, c.volume, 1e-5f);
  }
  PlayAreaWall::ResetStatics();
}

}  // namespace
}  // namespace zonetest
