// Homing and needle tracers: the acquisition cone and sight line, turning onto a target, hits by
// contact, the homing range and the needle's want of one.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/SphereCollider.h"
#include "engine/scene/Template.h"
#include "game/combat/weapons/HomingTracer.h"
#include "game/combat/weapons/NeedleTracer.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "tests/game/combat/CombatantFixture.h"

namespace {

using namespace engine;
using namespace game;
using combatants::CombatantWorld;

template <class T>
TemplateRef SteeringTemplate(const char* path) {
  return Templates::Register(path, [](GameObject& root) {
    root.AddComponent<SphereCollider>()->radius = 0.1f;
    auto* t = root.AddComponent<T>();
    t->speed = 10;
    t->timeToLive = 0.5f;
  });
}

class Steering : public CombatantWorld {
 protected:
  Steering() { shooter = Combatant("Shooter", Vector3(0, 0, -1)); }
  // A tracer at height 0.5 (an avatar's aim point is 0.5 above its feet), heading +z.
  template <class T>
  T* Launch(const char* path, float range = 50, float damage = 0.3f) {
    GameObject* g = ObjectPoolManager::CreatePooled(SteeringTemplate<T>(path), Vector3(0, 0.5f, 0),
                                                    Quaternion::identity);
    T* t = g ? g->GetComponent<T>() : nullptr;
    if (!t) return nullptr;
    t->shooter = shooter;
    t->range = range;
    t->damage = damage;
    t->Init();
    t->Cast(true, {});
    return t;
  }
  static Vector3 AtAngle(float degrees, float distance) {
    const float r = degrees * Mathf::Deg2Rad;
    return Vector3(std::sin(r) * distance, 0, std::cos(r) * distance);
  }
  NetworkedPlayer* shooter = nullptr;
};

TEST_F(Steering, TheConeNarrowsOnceATargetWasFound) {
  NetworkedPlayer* wide = Combatant("Wide", AtAngle(70, 6));
  HomingTracer* t = Launch<HomingTracer>("Tests/Homing");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->firstTarget);
  t->AcquireTarget();
  EXPECT_EQ(t->target.get(), wide);
  EXPECT_FALSE(t->firstTarget);
  t->AcquireTarget();  // 70 degrees is outside the later cone of 60
  EXPECT_EQ(t->target.get(), nullptr);
  NetworkedPlayer* inside = Combatant("Inside", AtAngle(-50, 8));
  t->AcquireTarget();
  EXPECT_EQ(t->target.get(), inside);
}

TEST_F(Steering, NearestVisibleLivingAvatarIsTheTarget) {
  NetworkedPlayer* near = Combatant("Near", AtAngle(10, 4));
  NetworkedPlayer* far = Combatant("Far", AtAngle(-10, 9));
  Wall(Vector3(0.35f, 1, 2), Vector3(1, 3, 0.2f));  // on the obstacles' layer, across the way to Near
  HomingTracer* t = Launch<HomingTracer>("Tests/Homing");
  world.Step();
  t->AcquireTarget();
  EXPECT_EQ(t->target.get(), far);
  far->isDead = true;
  t->firstTarget = true;
  t->AcquireTarget();
  EXPECT_EQ(t->target.get(), nullptr);  // the only visible one is dead; the other is walled off
  (void)near;
}

TEST_F(Steering, HomingTurnsOntoItsTargetAndHitsItOnce) {
  NetworkedPlayer* target = Combatant("Target", AtAngle(40, 6), true);
  HomingTracer* t = Launch<HomingTracer>("Tests/Homing", 50, 0.3f);
  Ref<GameObject> g = &t->gameObject();
  world.StepSeconds(1.5);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].victim, "Target");
  EXPECT_FLOAT_EQ(hits[0].damage, 0.3f);
  EXPECT_EQ(hits[0].shooterId, shooter->networkView()->viewId());
  EXPECT_EQ(hits[0].shooterAiNetViewId, -1);
  EXPECT_EQ(hits[0].hitTime, 0.0);
  EXPECT_GT(Vector3::Dot(hits[0].direction, AtAngle(40, 1)), 0.5f);
  // It lingers for its time to live, then goes back to the pool.
  EXPECT_FALSE(g->activeSelf());
  (void)target;
}

TEST_F(Steering, AShotWithoutDamageRightStillEndsOnTheAvatar) {
  Combatant("Target", Vector3(0, 0, 4));
  HomingTracer* t = Launch<HomingTracer>("Tests/Homing");
  t->Cast(false, {});
  world.StepSeconds(0.6);
  EXPECT_TRUE(t->didHit);
  EXPECT_TRUE(hits.empty());
}

TEST_F(Steering, AWallEndsTheFlightWithoutAHit) {
  Combatant("Behind", Vector3(0, 0, 6));
  Wall(Vector3(0, 1, 3), Vector3(4, 4, 0.2f));
  HomingTracer* t = Launch<HomingTracer>("Tests/Homing");
  world.StepSeconds(0.5);
  EXPECT_TRUE(t->didHit);
  EXPECT_TRUE(hits.empty());
  EXPECT_LT(t->transform().position().z, 3.0f);
}

TEST_F(Steering, HomingStopsAtItsRangeAndLingersButANeedleFliesOn) {
  HomingTracer* homing = Launch<HomingTracer>("Tests/Homing", 2);
  NeedleTracer* needle = Launch<NeedleTracer>("Tests/Needle", 2);
  Ref<GameObject> hg = &homing->gameObject();
  Ref<GameObject> ng = &needle->gameObject();
  world.StepSeconds(0.4);
  EXPECT_EQ(homing->adjustedSpeed, 0);
  EXPECT_NEAR(homing->transform().position().z, 2.0f, 0.2f);
  EXPECT_TRUE(hg->activeSelf());
  EXPECT_GT(needle->transform().position().z, 3.5f);
  world.StepSeconds(0.5);
  EXPECT_FALSE(hg->activeSelf());  // back after its time to live
  EXPECT_TRUE(ng->activeSelf());
  world.StepSeconds(2.2);  // the needle's 3-s fallback
  EXPECT_FALSE(ng->activeSelf());
}

}  // namespace
