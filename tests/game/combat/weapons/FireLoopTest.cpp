// The fire loop's rhythm on a fake clock: the press delay, the burst cadences of each gun type,
// a burst count below 1, and the spread opening over a hold.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/weapons/FireEffect.h"
#include "game/combat/weapons/Gun.h"

namespace {

using namespace engine;
using game::FireEffect;
using game::Gun;
using Type = Gun::Type;

// Runs one FireEffect in a small test world. Equip gives it a gun record, Hold presses and
// releases the trigger and returns the shot times, and the tests compare those with the expected
// rhythm. A test that skips Equip runs the loop with no gun at all.
class FireLoop : public ::testing::Test {
 protected:
  // One millisecond frames, so shot times read to the millisecond.
  FireLoop() : world(1, 0.001) {
    loop = GameObject::Create("FireEffect")->AddComponent<FireEffect>();
    world.Step();
  }
  void Equip(Type type, int bursts, float period) {
    auto d = std::make_shared<Gun::GunDescriptor>();
    d->type = type;
    d->bursts = bursts;
    d->_actualPeriod = period;
    d->_actualDamage = 0.1f;
    loop->SetGunDescriptor(d);
  }
  // The times of the shots fired from a press held for `hold` seconds, counted from the press.
  std::vector<float> Hold(double hold) {
    // A shot is noticed as a change of lastShootTime between two frames, so two shots within one
    // frame would count as one. The cadences tested here keep shots at least 20 frames apart.
    std::vector<float> shots;
    const float start = Time::time;
    loop->StartEffect();
    float last = loop->lastShootTime;
    for (double t = 0; t < hold; t += world.frameSeconds()) {
      world.Step();
      if (loop->lastShootTime != last) shots.push_back(loop->lastShootTime - start);
      last = loop->lastShootTime;
    }
    loop->StopEffect();
    return shots;
  }
  engine::testing::TestWorld world;
  FireEffect* loop = nullptr;
};

TEST_F(FireLoop, AReleaseBeforeThePressDelayFiresNothing) {
  Equip(Type::PISTOL, 1, 0.3f);
  // 0.2 s ends before the 0.25 s press delay. The half second stepped afterwards shows that the
  // released press doesn't fire late. The second press lasts 0.3 s, enough for the shot at 0.25 s
  // but not for the next, due at 0.55 s.
  EXPECT_TRUE(Hold(0.2).empty());
  world.Step(500);
  EXPECT_EQ(loop->shotNum, 0);
  std::vector<float> shots = Hold(0.3);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NEAR(shots[0], 0.25f, 0.002f);
}

TEST_F(FireLoop, BurstCadencesOfEachGunType) {
  struct Row {
    const char* what;
    Type type;
    int bursts;
    std::vector<float> gaps;  // in periods, between consecutive shots
  };
  const Row rows[] = {
      {"SMG of 3", Type::SMG, 3, {1, 1, 5, 1, 1, 5}},
      {"rifle of 3", Type::RIFLE, 3, {1, 1, 5, 1, 1}},
      {"pistol of 3", Type::PISTOL, 3, {1.0f / 6, 1.0f / 6, 1, 1.0f / 6, 1.0f / 6, 1}},
      {"shotgun of 2", Type::SHOTGUN, 2, {0.25f, 1, 0.25f, 1}},
      {"single shots", Type::RIFLE, 1, {1, 1, 1}},
      {"a burst count of 0 fires single shots", Type::SMG, 0, {1, 1, 1}},
      {"a negative burst count too", Type::PISTOL, -4, {1, 1, 1}},
  };
  const float p = 0.12f;
  for (const Row& r : rows) {
    Equip(r.type, r.bursts, p);
    float total = 0.25f;
    for (float g : r.gaps) total += g * p;
    // The extra 0.01 s lets the last expected shot land and is shorter than the smallest gap, 0.12
    // / 6 = 0.02 s, so no further shot slips in.
    std::vector<float> shots = Hold(total + 0.01);
    ASSERT_EQ(shots.size(), r.gaps.size() + 1) << r.what;
    EXPECT_NEAR(shots[0], 0.25f, 0.002f) << r.what;
    for (std::size_t i = 0; i < r.gaps.size(); ++i)
      EXPECT_NEAR(shots[i + 1] - shots[i], r.gaps[i] * p, 0.0025f) << r.what << " gap " << i;
    // One second outlasts the longest pause, 5 x 0.12 = 0.6 s. The SMG row stops one shot into its
    // third burst, yet the rifle row starts with a whole burst.
    world.Step(1000);
  }
}

TEST_F(FireLoop, NoGunFiresNothingAndRetries) {
  loop->StartEffect();
  // 0.4 s goes past the press delay, so the loop has tried to fire. With no gun it records no shot
  // and sets its next try at most 0.1 s ahead.
  world.Step(400);
  EXPECT_EQ(loop->lastShootTime, 0);
  EXPECT_GT(loop->nextTracer, Time::time);
  EXPECT_LE(loop->nextTracer, Time::time + 0.1f);
}

TEST_F(FireLoop, SpreadOpensLinearlyOverTwoSecondsOfHolding) {
  // The factor is the held time over 2, kept within 0 and 1: 0.5 s gives 0.25, 5 s stays at 1, and
  // a start in the future gives 0.
  const std::pair<float, float> table[] = {{0, 0}, {0.5f, 0.25f}, {1, 0.5f}, {2, 1}, {5, 1}, {-1, 0}};
  for (auto [held, factor] : table) EXPECT_FLOAT_EQ(FireEffect::SpreadFactor(10 + held, 10), factor) << held;
}

}  // namespace
