// Hitscan tracers on a small fixture above the arena: the shooter's own collider is skipped, a
// wall stops the shot, the range and its two-unit margin, copies without authority, the
// shotgun's fan, the equip-time damage multiplier and the tracers' return to the pool.
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"
#include "game/combat/weapons/BulletTracer.h"
#include "game/combat/weapons/HologramEnemy.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "tests/game/combat/avatar/FightFixture.h"

namespace fighttest {
namespace {

using game::AIPlayer;
using game::BulletTracer;
using game::FireEffect;
using Type = Gun::Type;

// Fires hitscan tracers between bots placed 60 units up, clear of the arena's own geometry, and
// reads the result from health, flags and end points. SetUp puts the target five units along +z
// from the shooter. Launch takes a tracer from the pool and fills it in, and Cast settles the shot
// at once, so most checks need no step afterwards. The later tests go through the shooter's
// FireEffect instead, to cover the fan, the damage taken at equip time and the return of tracers
// to the pool.
const Vector3 kHigh(0, 60, 0);

class Tracers : public FightWorld {
 protected:
  void SetUp() override {
    ASSERT_NE(Spawned(), nullptr);
    shooter = Bot(kHigh);
    target = Bot(kHigh + Vector3(0, 0, 5));
    ASSERT_NE(shooter, nullptr);
    ASSERT_NE(target, nullptr);
  }
  // A tracer at the shooter's chest, facing +z toward the target.
  BulletTracer* Launch(float range, float damage) {
    GameObject* g = game::ObjectPoolManager::CreatePooled(Templates::Load("Effects/BulletTracer"),
                                                          kHigh + Vector3(0, 1.2f, 0), Quaternion::identity);
    auto* t = g ? g->GetComponent<BulletTracer>() : nullptr;
    if (!t) return nullptr;
    // A pooled tracer may have been used before, so shooter, range and damage are written each
    // time, before Init and before the caller's Cast.
    t->shooter = shooter;
    t->range = range;
    t->damage = damage;
    t->Init();
    return t;
  }
  GameObject* Wall(float z) {
    GameObject* w = GameObject::Create("Wall");
    w->SetLayer(Layers::Obstacles);
    w->transform().SetPosition(kHigh + Vector3(0, 1, z));
    w->AddComponent<BoxCollider>()->size = Vector3(4, 4, 0.2f);
    // The step gives physics a frame with the new collider before a ray is cast at it.
    world.Step(1);
    return w;
  }
  AIPlayer* shooter = nullptr;
  AIPlayer* target = nullptr;
};

TEST_F(Tracers, TheNearestColliderPastTheShooterWithinRangeDecides) {
  // The capsule is met at 5.15. Range 5.5 covers that, so the hit counts. Range 4.5 does not, but
  // its ray reaches 6.5 and still meets the avatar without hurting it. Range 3 gives a ray of 5,
  // which falls short.
  struct Row {
    const char* what;
    float range;
    bool authority;
    float wallZ;  // 0 for none
    float health;
    // Whether the ray meets the avatar at all. The tracer's own flag also needs authority, so the
    // check below combines the two.
    bool hitPlayer;
  };
  // The target's capsule starts 5.15 from the ray's start (half a unit behind the tracer).
  const Row rows[] = {
      {"an open line hits", 20, true, 0, 0.8f, true},
      {"a copy without authority hits nothing", 20, false, 0, 1, true},
      {"between range and range + 2: no hit sent", 4.5f, true, 0, 1, true},
      {"just within range", 5.5f, true, 0, 0.8f, true},
      {"beyond range + 2 the ray misses", 3, true, 0, 1, false},
      {"a wall in front stops the shot", 20, true, 2.5f, 1, false},
  };
  for (const Row& r : rows) {
    // The first row uses the world that the framework's SetUp call made. Later rows rebuild
    // everything, since health lost in one row would spoil the next.
    if (&r != rows) {
      world.LoadScene("Empty");
      net::DefaultClient().Reset();
      avatartest::ResetStatics();
      SetUp();
    }
    if (r.wallZ > 0) Wall(r.wallZ);
    BulletTracer* t = Launch(r.range, 0.2f);
    ASSERT_NE(t, nullptr);
    t->Cast(r.authority, {});
    EXPECT_NEAR(target->health, r.health, 1e-5) << r.what;
    // The ray begins behind the tracer, close to the shooter's own body, so that collider has to
    // be passed over.
    EXPECT_NEAR(shooter->health, 1, 1e-5) << r.what << ": the shooter is never hit";
    EXPECT_EQ(t->hitPlayer, r.hitPlayer && r.authority) << r.what;
    if (r.wallZ > 0) {
      // The wall is 0.2 thick and centred on wallZ, so its near face is 0.1 closer: 2.4 for a wall
      // at 2.5.
      EXPECT_NEAR(t->explosionPoint.z, kHigh.z + r.wallZ - 0.1f, 0.01f) << r.what;
    }
  }
}

TEST_F(Tracers, AnAvatarBehindTheFirstIsNotHit) {
  AIPlayer* behind = Bot(kHigh + Vector3(0, 0, 8));
  ASSERT_NE(behind, nullptr);
  BulletTracer* t = Launch(20, 0.3f);
  t->Cast(true, {});
  EXPECT_NEAR(target->health, 0.7f, 1e-5);
  EXPECT_NEAR(behind->health, 1, 1e-5);
}

TEST_F(Tracers, AHologramTargetGoesOutOnlyWhenAnAuthorityShotMeetsIt) {
  GameObject* hologram = Wall(2.5f);
  hologram->AddComponent<game::HologramEnemy>();
  // The shot without authority comes first, because the second one switches the hologram off.
  Launch(20, 0.2f)->Cast(false, {});
  EXPECT_TRUE(hologram->activeSelf()) << "a copy's shot only shows";
  Launch(20, 0.2f)->Cast(true, {});
  EXPECT_FALSE(hologram->activeSelf());
  // The hologram stands in front of the target and takes the shot even though it goes out in the
  // process.
  EXPECT_NEAR(target->health, 1, 1e-5);
}

TEST_F(Tracers, NonFiniteNumbersFromAPeersRecordHitNothing) {
  const float nan = std::nanf("");
  BulletTracer* t = Launch(nan, 0.2f);
  t->Cast(true, {});
  EXPECT_NEAR(target->health, 1, 1e-5);
  EXPECT_TRUE(std::isfinite(t->explosionPoint.x) && std::isfinite(t->explosionPoint.z));
  FireEffect* f = shooter->fireEffect.get();
  Gun::GunDescriptor d = MakeGun(Type::SHOTGUN, 5);
  // The bad angle goes into both the equipped descriptor and the one passed to the cast, so
  // neither path can bring in a usable value.
  d._actualAngle = nan;
  f->SetGunDescriptor(std::make_shared<Gun::GunDescriptor>(d));
  f->CastProjectiles(d);
  for (BulletTracer* pellet : FindObjectsOfType<BulletTracer>()) {
    Vector3 forward = pellet->transform().forward();
    EXPECT_TRUE(std::isfinite(forward.x) && std::isfinite(forward.z));
  }
}

TEST_F(Tracers, TheShotgunFansFivePelletsEachWithTheFullDamage) {
  FireEffect* f = shooter->fireEffect.get();
  ASSERT_NE(f, nullptr);
  auto d = std::make_shared<Gun::GunDescriptor>(MakeGun(Type::SHOTGUN, 5));
  f->SetGunDescriptor(d);
  // Equipping sends out warm-up tracers. They must be back in the pool first, or they would be
  // counted among the five pellets.
  world.Step(200);
  ASSERT_TRUE(FindObjectsOfType<BulletTracer>().empty()) << "the warm-up tracers are home";
  ASSERT_NE(shooter->BodyPivot(), nullptr);
  shooter->BodyPivot()->SetRotation(Quaternion::Euler(0, 40, 0));
  const float facing = 40;
  f->CastProjectiles(*d);
  std::vector<BulletTracer*> pellets = FindObjectsOfType<BulletTracer>();
  ASSERT_EQ(pellets.size(), 5u);
  std::vector<float> yaws;
  for (BulletTracer* t : pellets) {
    EXPECT_FLOAT_EQ(t->damage, f->damage);
    float y = t->transform().rotation().eulerAngles().y - facing;
    // Brings the difference into -180 to 180, so that a yaw of 350 against a facing of 40 reads as
    // -50 and not 310.
    yaws.push_back(std::remainder(y, 360.0f));
  }
  // The pellets are found in no promised order, so they are sorted before being compared from left
  // to right.
  std::sort(yaws.begin(), yaws.end());
  const float a = d->_actualAngle;
  // Five pellets spread evenly from -a to a lie a/2 apart, with the middle one straight ahead.
  const float expected[] = {-a, -a / 2, 0, a / 2, a};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(yaws[i], expected[i], 0.01f) << i;
  EXPECT_NEAR(target->health, 1, 1e-5) << "turned 40 degrees away, the fan misses";
  shooter->BodyPivot()->SetRotation(Quaternion::identity);
  f->CastProjectiles(*d);
  // Whole pellets land: the loss is a multiple of one pellet's damage.
  const float pelletsIn = (1 - target->health) / f->damage;
  EXPECT_GE(pelletsIn, 0.999f);
  EXPECT_NEAR(pelletsIn, std::round(pelletsIn), 1e-3);
}

TEST_F(Tracers, ASettingsMultiplierTakesEffectAtTheNextEquip) {
  auto s = std::make_shared<game::ServerSideSettings::Settings>();
  game::ServerSideSettings::roomSettings = s;
  FireEffect* f = shooter->fireEffect.get();
  auto d = std::make_shared<Gun::GunDescriptor>(MakeGun(Type::SMG, 5));
  f->SetGunDescriptor(d);
  EXPECT_FLOAT_EQ(f->damage, d->_actualDamage);
  s->smgDamageMultiplier = 2;
  // The room settings share this object, so the new multiplier is already visible, but damage is
  // worked out when the descriptor is set and stays as it was until then.
  EXPECT_FLOAT_EQ(f->damage, d->_actualDamage);
  f->SetGunDescriptor(d);
  EXPECT_FLOAT_EQ(f->damage, 2 * d->_actualDamage);
}

TEST_F(Tracers, AfterManyShotsEveryTracerWentBackToThePoolOnce) {
  shooter->smgAmmo = 90;
  Equip(shooter, MakeGun(Type::SMG, 5, 90), true);
  world.Step(1);
  shooter->networkView()->Rpc("StartFireEffect", RpcTarget::All);
  world.StepSeconds(4);
  shooter->networkView()->Rpc("StopFireEffect", RpcTarget::All);
  // Shots are counted by the ammunition used up, which does not depend on the frame rate.
  const int shots = 90 - shooter->smgAmmo;
  EXPECT_GT(shots, 20);
  world.StepSeconds(4);
  int returns = 0;
  // Passing true includes inactive objects, which is what tracers resting in the pool are.
  for (BulletTracer* t : FindObjectsOfType<BulletTracer>(true)) {
    EXPECT_FALSE(t->inUse);
    returns += t->poolReturns;
  }
  // Ten warm-up tracers for each of the three avatars, then the shots.
  EXPECT_EQ(returns, 30 + shots);
  EXPECT_LT(target->health, 1);
}

}  // namespace
}  // namespace fighttest
