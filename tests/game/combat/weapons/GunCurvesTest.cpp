// The stat curves of guns as tables: damage, period, spread and range at the ends and between,
// the burst scaling and burst timing, and the capacity bonuses in single precision.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/combat/weapons/Gun.h"

namespace game {
namespace {

using T = Gun::Type;

// Checks each curve as a straight line between its values at stat 0 and stat 10. Stats outside
// that span take the nearer end, so a pistol at 12 reads as 10 and one at -3 as 0. Range depends
// on the type alone. Types outside the enumeration use the pistol's row. A pistol at stat 1 has
// damage 0.12 + 0.16 x 0.1 = 0.136.
TEST(GunCurves, DamagePeriodAngleAndRangeAtTheTablePoints) {
  struct Case {
    T type;
    float stat;
    float damage, period, angle, range;
  };
  const std::vector<Case> cases = {
      {T::PISTOL, 0, 0.12f, 0.6f, 6, 10},      {T::PISTOL, 10, 0.28f, 0.3f, 2, 10},
      {T::PISTOL, 1, 0.136f, 0.57f, 5.6f, 10}, {T::PISTOL, 2, 0.152f, 0.54f, 5.2f, 10},
      {T::PISTOL, 12, 0.28f, 0.3f, 2, 10},     {T::PISTOL, -3, 0.12f, 0.6f, 6, 10},
      {T::SMG, 0, 0.02f, 0.15f, 10, 17},       {T::SMG, 5, 0.045f, 0.1f, 6.5f, 17},
      {T::SMG, 10, 0.07f, 0.05f, 3, 17},       {T::RIFLE, 0, 0.02f, 0.2f, 8, 21},
      {T::RIFLE, 10, 0.2f, 0.075f, 2, 21},     {T::SHOTGUN, 0, 0.04f, 0.7f, 18, 11},
      {T::SHOTGUN, 10, 0.13f, 0.3f, 5, 11},    {T::SHOTGUN, 5, 0.085f, 0.5f, 11.5f, 11},
      {T(7), 10, 0.28f, 0.3f, 2, 10},          {T(-1), 0, 0.12f, 0.6f, 6, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " stat " << c.stat);
    EXPECT_NEAR(Gun::ActualDamage(c.stat, c.type, 1), c.damage, 1e-6f);
    EXPECT_NEAR(Gun::ActualPeriod(c.stat, c.type), c.period, 1e-6f);
    EXPECT_NEAR(Gun::ActualAngle(c.stat, c.type), c.angle, 1e-5f);
    EXPECT_EQ(Gun::ActualRange(c.type), c.range);
  }
}

// The factor applies to each shot and differs from 1 only for bursts of 2 and 3. It lowers pistols
// and shotguns, whose extra shots come quickly, and raises SMGs and rifles, which pause after a
// burst. A rifle burst of 3 takes 7 periods, so 3 x 2.33 / 7 keeps its damage over time close to
// that of single shots.
TEST(GunCurves, BurstsScaleDamageByTypeAndCount) {
  struct Case {
    T type;
    int bursts;
    float factor;
  };
  const std::vector<Case> cases =
      {
          {T::PISTOL, 1, 1},    {T::PISTOL, 2, 0.665f},  {T::PISTOL, 3, 0.43f},
          {T::PISTOL, 4, 1},    {T::SHOTGUN, 2, 0.665f}, {T::SHOTGUN, 3, 0.43f},
          {T::SMG, 2, 2.75f},   {T::SMG, 3, 2.33f},      {T::SMG, 4, 1},
          {T::RIFLE, 2, 2.75f}, {T::RIFLE, 3, 2.33f},    {T::RIFLE, 0, 1},
          {T(9), 2, 1},  // outside the enumeration: the pistol's row, unscaled
      };
  for (const Case& c : cases) {
    const float base = Gun::ActualDamage(10, c.type, 1);
    EXPECT_FLOAT_EQ(Gun::ActualDamage(10, c.type, c.bursts), base * c.factor)
        << "type " << int(c.type) << " bursts " << c.bursts;
  }
  // One value in plain numbers, 0.2 x 2.33, since the rows above are measured against the
  // function's own unscaled result.
  EXPECT_NEAR(Gun::ActualDamage(10, T::RIFLE, 3), 0.466f, 1e-6f);
}

// The long wait falls where the shot number is a multiple of the burst count, 0 included; the fire
// loop's gaps of 1, 1 and 5 periods match numbers 1, 2 and 3. Pistols and shotguns wait one period
// there and period / (2 x bursts) inside a burst, so 0.3 s with 4 bursts gives 0.0375 s. The other
// types wait five periods and one. Burst counts of 1 and 0 give the plain period.
TEST(GunCurves, BurstPeriodSequences) {
  struct Case {
    float base;
    T type;
    int bursts;
    std::vector<float> waits;  // after shots 0, 1, 2, ...
  };
  const std::vector<Case> cases = {
      {0.1f, T::SMG, 3, {0.5f, 0.1f, 0.1f, 0.5f, 0.1f, 0.1f, 0.5f}},
      {0.4f, T::PISTOL, 2, {0.4f, 0.1f, 0.4f, 0.1f}},
      {0.6f, T::SHOTGUN, 3, {0.6f, 0.1f, 0.1f, 0.6f}},
      {0.2f, T::RIFLE, 2, {1.0f, 0.2f, 1.0f, 0.2f}},
      {0.3f, T::PISTOL, 4, {0.3f, 0.0375f, 0.0375f, 0.0375f, 0.3f}},
      {0.3f, T::RIFLE, 1, {0.3f, 0.3f, 0.3f}},
      {0.3f, T::SMG, 0, {0.3f, 0.3f}},
      {0.2f, T(5), 2, {1.0f, 0.2f}},  // any other type pauses like an SMG
  };
  for (const Case& c : cases)
    for (std::size_t n = 0; n < c.waits.size(); ++n)
      EXPECT_FLOAT_EQ(Gun::BurstPeriod(c.base, c.type, c.bursts, int(n)), c.waits[n])
          << "type " << int(c.type) << " bursts " << c.bursts << " shot " << n;
}

TEST(GunCurves, CapacityBonusesRoundHalvesToEvenInSinglePrecision) {
  struct Case {
    float stat;
    int smg, shotgun, rifle;
  };
  // A stat point is worth 5 SMG rounds, 0.4 shotgun shells and 2.5 rifle rounds, with no limit at
  // 10 and with negative stats taking rounds away. A small positive stat still gives 1: for the
  // shotgun, 0.1 would otherwise round 0.04 down to 0. Halves go to the even number, so 12.5
  // becomes 12 and 17.5 becomes 18.
  const std::vector<Case> cases = {
      {0, 0, 0, 0},   {0.1f, 1, 1, 1}, {1, 5, 1, 2},     {5, 25, 2, 12},
      {7, 35, 3, 18}, {10, 50, 4, 25}, {20, 100, 8, 50}, {-5, -25, -2, -12},
  };
  for (const Case& c : cases) {
    // Starting from 99 shows that each output is written, also when the bonus is 0.
    int smg = 99, shotgun = 99, rifle = 99;
    Gun::ActualCapacityBonuses(c.stat, smg, shotgun, rifle);
    EXPECT_EQ(smg, c.smg) << "stat " << c.stat;
    EXPECT_EQ(shotgun, c.shotgun) << "stat " << c.stat;
    EXPECT_EQ(rifle, c.rifle) << "stat " << c.stat;
  }
  // Where double precision answers differently: 25 x 0.1 and 25 x 0.7 land off the half.
  EXPECT_EQ(std::nearbyint(25.0 * (1.0f / 10.0f)), 3.0);
  // As a float 0.7 is slightly below 0.7, so the double product stays under 17.5 and rounds to 17.
  // In single precision the product is rounded to exactly 17.5, which goes to 18. Changing the
  // arithmetic to double would therefore change capacities.
  EXPECT_EQ(std::nearbyint(25.0 * (7.0f / 10.0f)), 17.0);
}

TEST(GunCurves, DpsOfAPistolAndAShotgun) {
  Gun pistol;
  pistol.type = T::PISTOL;
  pistol.bursts = 1;
  pistol.baseDamageStat = 10;
  pistol.baseRateOfFireStat = 10;
  // 0.3 s a shot: 34 shots reach 10.2 s.
  EXPECT_NEAR(pistol.Dps(), 34 * 0.28f / 10, 1e-4f);
  Gun shotgun;
  shotgun.type = T::SHOTGUN;
  shotgun.bursts = 1;
  shotgun.baseDamageStat = 0;
  shotgun.baseRateOfFireStat = 10;
  EXPECT_NEAR(shotgun.Dps(), 34 * 0.04f * 5 / 10, 1e-4f) << "five pellets a shot";
}

}  // namespace
}  // namespace game
