// The mine's blast and contacts, the drone laser's beam and pool return, and the lob's flight.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/SphereCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/combat/weapons/BunnyEffect.h"
#include "game/combat/weapons/DroneLaser.h"
#include "game/combat/weapons/Mine.h"
#include "game/core/jobs/ObjectPool.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "tests/game/combat/CombatantFixture.h"

namespace {

using namespace engine;
using namespace game;
using combatants::CombatantWorld;

// Exercises three weapon effects in a world that the tests step by hand. PlaceMine wires up a
// mine, combatants are placed around it or moved into it, and the recorded hits show who was hurt.
// The laser test drives one pooled beam through two overlapping showings and counts what lies in
// its pool. The derived Lob fixture adds a projectile, a burst and an arc, and learns of a landing
// by looking for the burst. Timing matters throughout: positions and flags are set first, then the
// world is stepped, then the outcome is read.
class MineLaserLob : public CombatantWorld {
 protected:
  Mine* PlaceMine(const Vector3& at, NetworkedPlayer* owner) {
    GameObject* g = GameObject::Create("Mine");
    g->transform().SetPosition(at);
    g->AddComponent<NetworkView>()->SetViewId(nextViewId++);
    GameObject* model = World::CreateObject("Model", &g->transform());
    auto* trigger = g->AddComponent<SphereCollider>();
    trigger->isTrigger = true;
    trigger->radius = 1;
    Mine* m = g->AddComponent<Mine>();
    m->collider = trigger;
    m->mineModel = model;
    // The blast looks at this one layer, so whatever it should find has to be put there, as the
    // limbs in the first test are.
    m->explodeMask = LayerMask{LayerMask::GetMask({"Players"})};
    m->damage = 0.6f;
    m->blastRadius = 3;
    m->owner = owner;
    return m;
  }
};

TEST_F(MineLaserLob, BlastHitsEachAvatarInRangeOnceAndNeverItsOwner) {
  NetworkedPlayer* owner = Combatant("Owner", Vector3(0, 0, 0.5f));
  NetworkedPlayer* victim = Combatant("Victim", Vector3(1, 0, 0), true);
  // Two more colliders on the victim's limbs.
  for (float y : {0.5f, 1.5f}) {
    // With these limbs several colliders of one victim lie inside the blast, so the single hit
    // expected below shows that hits are counted per avatar and not per collider.
    GameObject* limb = World::CreateObject("Limb", &victim->transform());
    limb->SetLayer(LayerMask::NameToLayer("Players"));
    limb->transform().SetLocalPosition(Vector3(0, y, 0));
    limb->AddComponent<SphereCollider>()->radius = 0.3f;
  }
  Combatant("Far", Vector3(10, 0, 0));
  Mine* mine = PlaceMine(Vector3(), owner);
  world.Step();
  mine->Explode();
  // A second call on a spent mine must add nothing; the hit count below would otherwise be two.
  mine->Explode();
  ASSERT_EQ(hits.size(), 1u);
  const combatants::Hit& h = hits[0];
  EXPECT_EQ(h.victim, "Victim");
  EXPECT_FLOAT_EQ(h.damage, 0.6f);
  EXPECT_EQ(h.direction, Vector3(1, 0, 0));  // the raw offset
  EXPECT_EQ(h.shooterId, owner->networkView()->viewId());
  EXPECT_EQ(h.shooterAiNetViewId, -1);
  EXPECT_EQ(h.hitTime, 0.0);
  EXPECT_FALSE(mine->mineModel->activeSelf());
  // Gone two seconds after the blast.
  Ref<GameObject> g = &mine->gameObject();
  // The extra 0.2 s keeps the check clear of the exact frame of removal. The Ref turns false once
  // the object is destroyed, where a plain pointer would dangle.
  world.StepSeconds(2.2);
  EXPECT_FALSE(g);
}

TEST_F(MineLaserLob, ContactBlowsUpForOthersOnlyAndAMineWithoutOwnerHurtsNobody) {
  NetworkedPlayer* owner = Combatant("Owner", Vector3(10, 0, 0));
  NetworkedPlayer* other = Combatant("Other", Vector3(-10, 0, 0));
  Mine* mine = PlaceMine(Vector3(), owner);
  Mine* orphan = PlaceMine(Vector3(0, 0, 20), nullptr);
  world.Step(2);
  // Half a unit down brings the middle of the avatar, not its feet, to the centre of the trigger.
  // The owner stays there for the rest of the test.
  owner->transform().SetPosition(Vector3(0, -0.5f, 0));
  world.Step(2);
  EXPECT_FALSE(mine->exploded);
  other->transform().SetPosition(Vector3(0, -0.5f, 20));
  world.Step(2);
  EXPECT_FALSE(orphan->exploded);
  // Contact did not set off the ownerless mine, but a direct call does. Other is standing in it,
  // so the empty hit list shows that the missing owner is what prevents damage.
  orphan->Explode();
  EXPECT_TRUE(orphan->exploded);
  EXPECT_TRUE(hits.empty());
  // Owner is still inside this mine, so both avatars are in the blast and only Other may be hit.
  other->transform().SetPosition(Vector3(0.5f, -0.5f, 0));
  world.Step(2);
  EXPECT_TRUE(mine->exploded);
  EXPECT_EQ(HitsOn("Other"), 1);
  EXPECT_EQ(HitsOn("Owner"), 0);
}

TEST_F(MineLaserLob, ModelGrowsAndADropOntoItsOwnStartEndsAtOnce) {
  NetworkedPlayer* owner = Combatant("Owner", Vector3(10, 0, 0));
  Combatant("Near", Vector3(1, 0, 0));
  Mine* mine = PlaceMine(Vector3(), owner);
  EXPECT_EQ(mine->mineModel->transform().localScale(), Vector3::one);
  mine->dropping = true;
  mine->startBasePosition = mine->basePosition = mine->targetBasePosition = Vector3();
  // Start and target coincide, so progress cannot be had by dividing by the distance. One step
  // must take t straight to 1 and count as a landing.
  mine->distToTarget = 0;
  world.Step();
  EXPECT_FALSE(mine->dropping);
  EXPECT_FLOAT_EQ(mine->t, 1);
  EXPECT_TRUE(mine->exploded);  // it landed next to somebody
  EXPECT_EQ(HitsOn("Near"), 1);
  EXPECT_LT(mine->mineModel->transform().localScale().x, 0.1f);  // grown from nothing
  // The explosion switched the model off; it is switched on again before its growth is followed to
  // full size.
  mine->mineModel->SetActive(true);
  world.StepSeconds(0.5);
  EXPECT_EQ(mine->mineModel->transform().localScale(), Vector3::one);
}

TEST_F(MineLaserLob, LaserThinsRestartsAndGoesBackToThePoolOnce) {
  TemplateRef laser = Templates::Register("Tests/DroneLaser", [](GameObject& root) {
    auto* lr = root.AddComponent<LineRenderer>();
    lr->widthMultiplier = 2;
    auto* d = root.AddComponent<DroneLaser>();
    d->lineRenderers = {lr};
    d->timeToLive = 1;
  });
  GameObject* g = ObjectPoolManager::CreatePooled(laser, Vector3(), Quaternion::identity);
  ASSERT_NE(g, nullptr);
  auto* beam = g->GetComponent<DroneLaser>();
  auto* lr = g->GetComponent<LineRenderer>();
  beam->Show(Vector3(0, 1, 0), Vector3(0, 1, 5));
  EXPECT_EQ(lr->positions(), (std::vector<Vector3>{Vector3(0, 1, 0), Vector3(0, 1, 5)}));
  world.StepSeconds(0.5);
  // Half a second takes 0.5 off the starting width of 2; the tolerance leaves room for the length
  // of a frame.
  EXPECT_NEAR(lr->widthMultiplier, 1.5f, 0.05f);
  // The first showing is due back at 1.0 s and this one at 1.5 s. The next check is at about 1.1
  // s, when the first return already takes the beam away. The last step passes 1.5 s, and the pool
  // must still hold one object, so the second return did not put it in again.
  beam->Show(Vector3(), Vector3(1, 0, 0));  // shown again before its return
  EXPECT_FLOAT_EQ(lr->widthMultiplier, 2);
  world.StepSeconds(0.6);  // the first return comes due
  EXPECT_FALSE(g->activeSelf());
  ObjectPool* pool = ObjectPoolManager::Instance()->PoolOf(laser);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->Count(), 1u);
  world.StepSeconds(1);
  EXPECT_EQ(pool->Count(), 1u);
}

class Lob : public MineLaserLob {
 protected:
  // The arc is zero at both ends and peaks halfway, so it adds no height at the moment of landing.
  // The explosion carries a tag because the effect creates it itself and hands no pointer back.
  Lob() {
    projectile = Templates::Register("Tests/LobShot", [](GameObject&) {});
    explosion = Templates::Register("Tests/LobBurst", [](GameObject& root) { root.tag = "LobBurst"; });
    GameObject* g = GameObject::Create("Lob");
    lob = g->AddComponent<BunnyEffect>();
    lob->projectile = projectile;
    lob->explosion = explosion;
    lob->arc = AnimationCurve({Keyframe(0, 0), Keyframe(0.5f, 1), Keyframe(1, 0)});
  }
  // Gives null while nothing has landed, so callers assert on it before reading the position.
  static GameObject* Burst() {
    auto found = GameObject::FindGameObjectsWithTag("LobBurst");
    return found.empty() ? nullptr : found.front();
  }
  TemplateRef projectile, explosion;
  BunnyEffect* lob = nullptr;
};

TEST_F(Lob, LandsWhereItAimsAfterItsFlight) {
  NetworkedPlayer* shooter = Combatant("Shooter", Vector3(0, 0, 0));
  NetworkedPlayer* target = Combatant("Target", Vector3(0, 0, 10));
  lob->DoEffect(target, shooter);
  world.StepSeconds(0.5);
  // No pool exists for a template until one of its objects has been asked for, so null here means
  // the lob is still in the air after half a second.
  EXPECT_EQ(ObjectPoolManager::Instance()->PoolOf(explosion), nullptr);
  target->transform().SetPosition(Vector3(2, 0, 10));  // the lob follows
  world.StepSeconds(0.5);
  GameObject* burst = Burst();
  ASSERT_NE(burst, nullptr) << lob->name();
  // The aim point is half a unit above the target's feet, hence y = 0.5. The x of 2 comes from the
  // move made in mid-flight.
  EXPECT_NEAR((burst->transform().position() - Vector3(2, 0.5f, 10)).magnitude(), 0, 1e-3);
}

TEST_F(Lob, OntoItsOwnStartDoesNotDivideByZero) {
  NetworkedPlayer* shooter = Combatant("Shooter", Vector3(3, 0, 3));
  NetworkedPlayer* target = Combatant("Target", Vector3(3, 0, 3));
  lob->DoEffect(target, shooter);
  world.StepSeconds(1);
  GameObject* burst = Burst();
  ASSERT_NE(burst, nullptr);
  const Vector3 p = burst->transform().position();
  // A zero-length flight could yield NaN, which is checked for by itself so that the failure reads
  // clearly.
  EXPECT_TRUE(std::isfinite(p.y));
  EXPECT_NEAR((p - Vector3(3, 0.5f, 3)).magnitude(), 0, 1e-3);
}

TEST_F(Lob, NeedsTwoLivingCombatants) {
  NetworkedPlayer* shooter = Combatant("Shooter", Vector3());
  NetworkedPlayer* target = Combatant("Target", Vector3(0, 0, 5));
  target->isDead = true;
  lob->DoEffect(target, shooter);
  lob->DoEffect(nullptr, shooter);
  world.StepSeconds(1);
  // Neither the dead target nor the null one may get as far as taking a projectile, so its pool
  // was never made.
  EXPECT_EQ(ObjectPoolManager::Instance()->PoolOf(projectile), nullptr);
}

}  // namespace
