// Grenades in the arena on Bullet headless with a fixed step: the use's stock and cooldown, a
// human's aim, the blast's hits, bounce sounds and the splash.
#include <cmath>
#include <limits>

#include "../avatar/FightFixture.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"
#include "game/combat/weapons/Grenade.h"

namespace grenadetest {

using namespace engine;
using fighttest::FightWorld;
using game::Grenade;
using game::NetworkedPlayer;

// Records the hits an avatar receives.
class HitProbe : public Behaviour {
 public:
  struct Hit {
    float damage;
    std::int32_t shooterId, shooterAi;
  };
  // Binding the handler to the name "HitCheck" lets a probe on an avatar's object record the calls
  // made by that name.
  static void Describe(TypeBuilder& t) { net::Rpc(t, "HitCheck", &HitProbe::HitCheck); }
  void HitCheck(float damage, Vector3, Vector3, std::int32_t shooterId, std::int32_t shooterAi, double, double) {
    hits.push_back({damage, shooterId, shooterAi});
  }
  std::vector<Hit> hits;
};
MF_COMPONENT(HitProbe);

// Records the grenade effects the arena is told to play and the bounce sounds of grenades.
class EffectProbe : public Behaviour {
 public:
  // Static because probes sit on several objects, the arena and each grenade from MakeGrenade, and
  // because the counts must still be readable after an exploded grenade is gone.
  static inline int splashes = 0, blasts = 0;
  static inline std::vector<float> bounces;
  static void Describe(TypeBuilder& t) {
    net::Rpc(t, "DoGrenadeSplash", &EffectProbe::Splash);
    net::Rpc(t, "DoGrenadeEffect", &EffectProbe::Blast);
    net::Rpc(t, "PlayBounceSound", &EffectProbe::Bounce);
  }
  void Splash(Vector3) { ++splashes; }
  void Blast(Vector3) { ++blasts; }
  void Bounce(Vector3, float volume) { bounces.push_back(volume); }
};
MF_COMPONENT(EffectProbe);

std::vector<Grenade*> Grenades() {
  std::vector<Grenade*> out;
  for (auto& o : World::objects()) {
    // The world's list can hold empty slots, which are skipped.
    if (!o) continue;
    if (auto* g = o->GetComponent<Grenade>()) out.push_back(g);
  }
  return out;
}

// Prepares the arena for grenade tests. Thrower comes first, as it spawns the local avatar and
// puts the recording probe on the arena. Avatars are then set with Place, and a grenade comes
// either from UseGrenade followed by AwaitGrenade, or from MakeGrenade, which leaves lighting the
// fuse to the test.
class GrenadeWorld : public FightWorld {
 protected:
  GrenadeWorld() {
    // Statics outlive a test, so each one starts by clearing what the last one counted.
    EffectProbe::splashes = EffectProbe::blasts = 0;
    EffectProbe::bounces.clear();
  }
  // The local avatar spawned at a grass point, facing +z, and the arena's effects recorded.
  NetworkedPlayer* Thrower() {
    // Gives null when the spawn fails or no walkable point lies within 5 units, so callers assert
    // on the result before using it.
    NetworkedPlayer* p = Spawned();
    if (!p) return nullptr;
    game::Arena::Current()->gameObject().AddComponent<EffectProbe>();
    NavMeshHit hit;
    if (!NavMesh::SamplePosition(Vector3(100, 0, -130), hit, 5, NavMesh::AllAreas)) return nullptr;
    Place(p, hit.position);
    p->BodyPivot()->SetRotation(Quaternion::identity);
    return p;
  }
  void Place(NetworkedPlayer* p, const Vector3& at) {
    // The position is written to the transform, lastPos and syncedPosition alike, so that none
    // still holds the old place. The velocity is zeroed too, which is why a test that wants a
    // moving target sets moveVelocity after this call.
    p->transform().SetPosition(at);
    p->lastPos = at;
    p->syncedPosition = at;
    p->moveVelocity = Vector3();
    // Moved transforms reach the colliders here, so a physics query made before the next step
    // finds the avatars at their new places.
    Physics::SyncTransforms();
  }
  // A grenade of the template, owned here, at rest at `at` with its fuse unlit.
  Grenade* MakeGrenade(const Vector3& at) {
    GameObject* g = net::DefaultClient().Instantiate(Grenade::templatePath, at, Quaternion::identity);
    Grenade* grenade = g ? g->GetComponent<Grenade>() : nullptr;
    if (grenade) g->AddComponent<EffectProbe>();
    return grenade;
  }
  // Steps until the throw's grenade exists (at most a second) and gives it.
  Grenade* AwaitGrenade() {
    // Returns at once if a grenade from an earlier throw is still in the world, so a test that
    // throws repeatedly must remove the old one first.
    for (int i = 0; i < 60 && Grenades().empty(); ++i) world.Step();
    auto all = Grenades();
    return all.empty() ? nullptr : all.front();
  }
};

TEST_F(GrenadeWorld, UseNeedsStockAndMoreThanASecond) {
  NetworkedPlayer* p = Thrower();
  ASSERT_NE(p, nullptr);
  struct Row {
    int grenades;
    float sinceLast;
    bool used;
  };
  // The first row has waited long enough but has no stock. The next ones have stock, and exactly 1
  // s is still refused while 1.05 s is accepted. A refused use must leave the count as it was.
  for (const Row& r :
       {Row{0, 5, false}, Row{1, 1.0f, false}, Row{1, 0.5f, false}, Row{1, 1.05f, true}, Row{3, 10, true}}) {
    SCOPED_TRACE(::testing::Message() << r.grenades << " grenades, " << r.sinceLast << " s");
    p->grenades = r.grenades;
    // Setting lastThrow directly gives each row its own waiting time, whatever the row before it
    // threw.
    p->lastThrow = Time::time - r.sinceLast;
    EXPECT_EQ(p->UseGrenade(), r.used);
    EXPECT_EQ(p->grenades, r.used ? r.grenades - 1 : r.grenades);
    world.StepSeconds(0.5);
  }
}

TEST_F(GrenadeWorld, TwoUsesWithinASecondThrowOneGrenade) {
  NetworkedPlayer* p = Thrower();
  ASSERT_NE(p, nullptr);
  p->grenades = 2;
  // Puts the first use past the cooldown. The second comes 0.5 s later and is refused although one
  // grenade is left, and it costs no stock.
  world.StepSeconds(1.1);
  EXPECT_TRUE(p->UseGrenade());
  world.StepSeconds(0.5);
  EXPECT_FALSE(p->UseGrenade());
  EXPECT_EQ(Grenades().size(), 1u);
  EXPECT_EQ(p->grenades, 1);
}

TEST_F(GrenadeWorld, HumanAimLeadsTheNearestTarget) {
  NetworkedPlayer* p = Thrower();
  ASSERT_NE(p, nullptr);
  const Vector3 at = p->transform().position();
  game::AIPlayer* near = Bot(at + Vector3(0, 0, 4));
  game::AIPlayer* far = Bot(at + Vector3(3, 0, 7));
  ASSERT_NE(near, nullptr);
  ASSERT_NE(far, nullptr);
  // Positions are set again once all the avatars exist, so the distances are exact: the near bot
  // is 4 away, the far one sqrt(9 + 49), about 7.6.
  Place(p, at);
  Place(near, at + Vector3(0, 0, 4));
  Place(far, at + Vector3(3, 0, 7));
  near->moveVelocity = Vector3(2, 0, 0);
  p->BodyPivot()->SetRotation(Quaternion::identity);
  float distance = 0;
  EXPECT_EQ(p->GrenadeTarget(at, Vector3(0, 0, 1), distance), near);
  EXPECT_NEAR(distance, 4, 1e-3f);

  p->grenades = 1;
  // Time for the cooldown to pass. The thrower is then put back at its spot, so that the aim is
  // computed from a known place.
  world.StepSeconds(1.1);
  Place(p, at);
  ASSERT_TRUE(p->UseGrenade());
  Grenade* g = AwaitGrenade();
  ASSERT_NE(g, nullptr);
  // The target moves at 2 along x and the aim is 0.5 to its side, so the throw leads it by a
  // quarter of a second.
  const Vector3 lead = Vector3(0.5f, 0, 4).normalized();
  // Strength follows the distance to the target itself, 4, and not to the led point. By this
  // formula it is 0 at 1.5 and reaches 8 at 6. The expected velocity is about 0.55 along x and
  // 4.41 along z.
  const float strength = 8 * (4 - 1.5f) / 4.5f;  // about 4.44
  Vector3 v = g->rigidbody->velocity();
  EXPECT_NEAR(v.x, lead.x * strength, 0.15f);
  EXPECT_NEAR(v.z, lead.z * strength, 0.15f);
  // The throw also turns the body towards the led point, from the +z it was facing.
  Vector3 facing = p->BodyPivot()->forward();
  EXPECT_NEAR(facing.x, lead.x, 1e-3f);
  EXPECT_NEAR(facing.z, lead.z, 1e-3f);
  EXPECT_EQ(g->thrower.get(), p);
}

TEST_F(GrenadeWorld, WithNobodyNearAHumanAndAlwaysABotThrowStraightAtFullStrength) {
  NetworkedPlayer* p = Thrower();
  ASSERT_NE(p, nullptr);
  const Vector3 at = p->transform().position();
  // The bot has a target 4 ahead of it, yet throws along its facing.
  game::AIPlayer* bot = Bot(at + Vector3(0, 0, 30));
  game::AIPlayer* target = Bot(at + Vector3(0, 0, 34));
  ASSERT_NE(bot, nullptr);
  ASSERT_NE(target, nullptr);
  Place(bot, at + Vector3(0, 0, 30));
  Place(target, at + Vector3(0, 0, 34));
  float distance = 0;
  // Both bots are at least 30 away, too far to be picked as the human's target, so the human also
  // throws straight ahead.
  EXPECT_EQ(p->GrenadeTarget(at, Vector3(0, 0, 1), distance), nullptr);
  for (NetworkedPlayer* thrower : {static_cast<NetworkedPlayer*>(p), static_cast<NetworkedPlayer*>(bot)}) {
    SCOPED_TRACE(thrower == p ? "human" : "bot");
    // Without this, AwaitGrenade would hand back the human's grenade while the bot is being
    // tested. Grenades returns its own list, so destroying objects doesn't disturb the loop.
    for (Grenade* old : Grenades()) Object::DestroyImmediate(&old->gameObject());
    thrower->BodyPivot()->SetRotation(Quaternion::identity);
    thrower->grenades = 1;
    // A throw time far in the past clears the cooldown without stepping the world, so the avatars
    // stay where they were placed.
    thrower->lastThrow = -100;
    ASSERT_TRUE(thrower->UseGrenade());
    Grenade* g = AwaitGrenade();
    ASSERT_NE(g, nullptr);
    Vector3 v = g->rigidbody->velocity();
    EXPECT_NEAR(v.x, 0, 0.05f);
    // 8 is the full strength. Aiming at its target 4 ahead as a human does would give the bot only
    // about 4.44.
    EXPECT_NEAR(v.z, 8, 0.15f);
  }
}

TEST_F(GrenadeWorld, BlastHitsEachAvatarOnceFallingOffAndTheThrowerAtHalf) {
  NetworkedPlayer* p = Thrower();
  ASSERT_NE(p, nullptr);
  const Vector3 at = p->transform().position();
  // The thrower and the bot beside are both 1 from the blast, on opposite sides, so their damage
  // differs by the thrower's halving alone. The other two are at 3, inside the radius of 5, and at
  // 6, outside it.
  const Vector3 blast = at + Vector3(1, 0, 0);
  game::AIPlayer* beside = Bot(blast + Vector3(1, 0, 0));
  game::AIPlayer* mid = Bot(blast + Vector3(0, 0, 3));
  game::AIPlayer* out = Bot(blast + Vector3(0, 0, -6));
  ASSERT_TRUE(beside && mid && out);
  Place(p, at);
  Place(beside, blast + Vector3(1, 0, 0));
  Place(mid, blast + Vector3(0, 0, 3));
  Place(out, blast + Vector3(0, 0, -6));
  // A second collider on one avatar: still one hit.
  GameObject* extra = GameObject::Create("Extra");
  // The extra collider goes on the players' layer and under the avatar's transform, so it belongs
  // to the same avatar as the bot's own collider.
  extra->SetLayer(Layers::Players);
  extra->transform().SetParent(&beside->transform(), false);
  extra->transform().SetLocalPosition(Vector3(0, 0.5f, 0));
  extra->AddComponent<SphereCollider>()->radius = 0.3f;
  Physics::SyncTransforms();
  HitProbe* probes[4];
  NetworkedPlayer* avatars[4] = {p, beside, mid, out};
  for (int i = 0; i < 4; ++i) probes[i] = avatars[i]->gameObject().AddComponent<HitProbe>();

  Grenade* g = MakeGrenade(blast);
  ASSERT_NE(g, nullptr);
  // Kinematic, so gravity can't move the grenade during the fuse and change the distances the
  // damage is computed from.
  g->rigidbody->isKinematic = true;
  g->thrower = p;
  // Starts the fuse directly with 0.1 s, without Throw, so the grenade explodes where it was made.
  g->StartCoroutine(g->WaitThenExplode(0.1f));
  world.StepSeconds(0.3);

  // Linear falloff from 0.9 at the centre to 0.1 at radius 5.
  auto expected = [](float d) { return 0.1f + 0.8f * (1 - d / 5); };
  ASSERT_EQ(probes[0]->hits.size(), 1u);
  EXPECT_NEAR(probes[0]->hits[0].damage, expected(1) * 0.5f, 1e-3f);
  ASSERT_EQ(probes[1]->hits.size(), 1u);
  EXPECT_NEAR(probes[1]->hits[0].damage, expected(1), 1e-3f);
  ASSERT_EQ(probes[2]->hits.size(), 1u);
  EXPECT_NEAR(probes[2]->hits[0].damage, expected(3), 1e-3f);
  EXPECT_TRUE(probes[3]->hits.empty());
  // The hit carries the thrower's network view id, and -1 in the second field as the thrower is
  // the human.
  EXPECT_EQ(probes[1]->hits[0].shooterId, p->networkView()->viewId());
  EXPECT_EQ(probes[1]->hits[0].shooterAi, -1);
  EXPECT_EQ(EffectProbe::blasts, 1);
  EXPECT_TRUE(Grenades().empty());
}

// Calls the volume rule on a bare grenade with no world. A negative result means silence. The
// first rows all use time 5 and still get their own answers, so asking for a volume doesn't move
// lastBounce.
TEST(GrenadeBounce, SoundsOnlyForHardEarlyAndSpacedBounces) {
  Grenade g;
  g.explodeTime = 10;
  g.lastBounce = 4;
  struct Row {
    const char* name;
    float speed, now, volume;
  };
  for (const Row& r : {Row{"hard", 3, 5, 1}, Row{"medium", 1.5f, 5, 0.5f}, Row{"soft", 1, 5, -1},
                       Row{"0.4 s before the blast", 3, 9.6f, -1}, Row{"0.55 s before", 3, 9.45f, 1},
                       Row{"right after the last", 3, 4.04f, -1}}) {
    SCOPED_TRACE(r.name);
    EXPECT_FLOAT_EQ(g.BounceVolume(r.speed, r.now), r.volume);
  }
  // An endless explodeTime is never close to the blast, so the rule against late bounces alone
  // would let this hard one sound. It must be silent all the same.
  g.explodeTime = std::numeric_limits<float>::infinity();
  EXPECT_LT(g.BounceVolume(3, 5), 0);
}

TEST_F(GrenadeWorld, RestingGrenadeIsSilentAndAHardDropIsHeard) {
  NetworkedPlayer* p = Thrower();
  ASSERT_NE(p, nullptr);
  RaycastHit floor;
  // The ray starts 5 above a point 6 ahead of the avatar and looks at the default layer only, so
  // it finds the ground and not a player.
  ASSERT_TRUE(
      Physics::Raycast(p->transform().position() + Vector3(0, 5, 6), Vector3::down, floor, 20, 1 << Layers::Default));
  const Vector3 ground = floor.point;
  Grenade* resting = MakeGrenade(ground + Vector3(0, 0.13f, 0));
  ASSERT_NE(resting, nullptr);
  // Thrown with no speed and no thrower: it settles without a sound in the first second, and the
  // blast still comes within the second one.
  resting->Throw(ground + Vector3(0, 0.13f, 0), Vector3(), nullptr);
  world.StepSeconds(1);
  EXPECT_TRUE(EffectProbe::bounces.empty());
  world.StepSeconds(1);
  EXPECT_EQ(EffectProbe::blasts, 1);

  // Forgets the first grenade's sounds, so front is the first bounce of the dropped one.
  EffectProbe::bounces.clear();
  Grenade* dropped = MakeGrenade(ground + Vector3(3, 1, 0));
  ASSERT_NE(dropped, nullptr);
  // Starts 1 above the ground at 6 downwards, so it lands in under 0.2 s at a speed well above the
  // 3 that already gives full volume. Half a second ends before its fuse does.
  dropped->Throw(ground + Vector3(3, 1, 0), Vector3(0, -6, 0), nullptr);
  world.StepSeconds(0.5);
  ASSERT_FALSE(EffectProbe::bounces.empty());
  EXPECT_FLOAT_EQ(EffectProbe::bounces.front(), 1);
}

TEST_F(GrenadeWorld, WaterSplashesOnceAndTheGrenadeStillExplodes) {
  // The avatar takes no part in the throw, but Thrower also puts the probe on the arena, where the
  // splash is recorded.
  NetworkedPlayer* p = Thrower();
  ASSERT_NE(p, nullptr);
  // Over the canal, thrown down and along it so that it crosses the water's surface.
  Grenade* g = MakeGrenade(Vector3(20, 1.5f, -50));
  ASSERT_NE(g, nullptr);
  g->Throw(Vector3(20, 1.5f, -50), Vector3(3, -2, 0), nullptr);
  // The splash comes within 1.2 s, before the fuse has run out. By 1.8 s the grenade has exploded,
  // and no second splash was counted on the way.
  world.StepSeconds(1.2);
  EXPECT_EQ(EffectProbe::splashes, 1);
  EXPECT_EQ(EffectProbe::blasts, 0);
  world.StepSeconds(0.6);
  EXPECT_EQ(EffectProbe::splashes, 1);
  EXPECT_EQ(EffectProbe::blasts, 1);
  EXPECT_TRUE(Grenades().empty());
}

}  // namespace grenadetest
