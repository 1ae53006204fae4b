// Orbs, coins and the spinning pickup: taken once by an avatar walking through them on the
// range scene, the magnet's sight line, and requests the master client ignores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Paths.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/OffMeshLink.h"
#include "engine/physics/SphereCollider.h"
#include "game/match/loot/Pickup.h"
#include "game/match/loot/PickupCoin.h"
#include "game/match/loot/PickupXP.h"
#include "game/match/world/Arena.h"
#include "tests/game/combat/CombatantFixture.h"

namespace {

using namespace engine;
using namespace game;
using combatants::CombatantWorld;

// Moves an avatar, or the magnet attached to it, into orbs and coins, or calls a pickup directly,
// and checks what is sent and what is used up. CallLog sits on the avatar and, in the long walk,
// on the arena too; its methods are registered under the names being called and turn each call
// into a line of text. `calls` is how those components reach the running test's `log`: the fixture
// sets it on construction and clears it on destruction.
std::vector<std::string>* calls = nullptr;

// Records the calls that nothing in the game receives.
class CallLog : public Behaviour {
 public:
  void GiveCoins(std::int32_t n) { Note("GiveCoins " + std::to_string(n)); }
  void ShowVisualEffect(std::int32_t kind) { Note("ShowVisualEffect " + std::to_string(kind)); }
  void PickUpXp(std::int32_t x, std::int32_t z, NetPlayer, std::int32_t, std::int32_t xp, std::int32_t, bool magnet) {
    Note("PickUpXp " + std::to_string(x) + "," + std::to_string(z) + " xp " + std::to_string(xp) +
         (magnet ? " magnet" : ""));
  }
  void ApplyPickup(std::int32_t type) { Note("ApplyPickup " + std::to_string(type)); }
  void SpawnNewPickup() { Note("SpawnNewPickup"); }
  static void Describe(TypeBuilder& t) {
    net::Rpc(t, "GiveCoins", &CallLog::GiveCoins);
    net::Rpc(t, "ShowVisualEffect", &CallLog::ShowVisualEffect);
    net::Rpc(t, "PickUpXp", &CallLog::PickUpXp);
    net::Rpc(t, "ApplyPickup", &CallLog::ApplyPickup);
    net::Rpc(t, "SpawnNewPickup", &CallLog::SpawnNewPickup);
  }

 private:
  static void Note(std::string s) {
    if (calls) calls->push_back(std::move(s));
  }
};
MF_COMPONENT(CallLog);

class OrbsAndCoins : public CombatantWorld {
 protected:
  OrbsAndCoins() {
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    calls = &log;
  }
  ~OrbsAndCoins() override {
    // Cleared before `log` is destroyed, so any call made while the base fixture is torn down is
    // dropped by Note instead of being written to a dead vector.
    calls = nullptr;
    Paths::SetAssetDir({});
  }
  NetworkedPlayer* Walker(const Vector3& at) {
    NetworkedPlayer* p = Combatant("Walker", at);
    p->gameObject().AddComponent<CallLog>();
    NetworkedPlayer::myPlayer = p;
    return p;
  }
  static PickupXP* Orb(const Vector3& at, PickupXP::State state) {
    GameObject* g = GameObject::Create("Orb");
    g->SetLayer(LayerMask::NameToLayer("Pickups"));
    g->transform().SetPosition(at);
    g->AddComponent<SphereCollider>()->isTrigger = true;
    auto* orb = g->AddComponent<PickupXP>();
    orb->state = state;
    // Only the Obstacles layer blocks the magnet's sight line, so neither the orb nor a magnet on
    // the Players layer gets in its way.
    orb->magnetOccludeMask = LayerMask{LayerMask::GetMask({"Obstacles"})};
    return orb;
  }
  std::vector<std::string> log;
};

TEST_F(OrbsAndCoins, WalkingThroughTheRangeTakesEachOrbAndCoinOnce) {
  ASSERT_TRUE(world.LoadScene("PropsRange"));
  world.Step();
  GameObject::Find("Arena")->AddComponent<CallLog>();
  NetworkedPlayer* me = Walker(Vector3(0, 0, 0));
  me->health = 0.5f;
  // Held as Refs because a taken coin is destroyed, after which its Ref reads false; a taken orb
  // may only be switched off, so it is looked up by name later.
  Ref<GameObject> coinA = GameObject::Find("Arena/CoinA");
  Ref<GameObject> coinB = GameObject::Find("Arena/CoinB");
  ASSERT_TRUE(coinA && coinB);
  // Moves of 0.1 carry the avatar from z 0 to 11.9, small enough to overlap the triggers on the
  // way instead of jumping past them.
  for (int i = 0; i < 120; ++i) {
    me->transform().SetPosition(Vector3(0, 0, 0.1f * static_cast<float>(i)));
    world.Step();
  }
  for (int i = 120; i >= 0; --i) {  // and back again: nothing is taken twice
    me->transform().SetPosition(Vector3(0, 0, 0.1f * static_cast<float>(i)));
    world.Step();
  }
  EXPECT_FALSE(GameObject::Find("Arena/OrbA") && GameObject::Find("Arena/OrbA")->activeSelf());
  EXPECT_FALSE(coinA);
  EXPECT_FALSE(coinB);
  EXPECT_FLOAT_EQ(me->health, 0.75f);
  // The whole list must match, so order and count both matter: an extra entry from the walk back
  // would fail.
  EXPECT_EQ(log, (std::vector<std::string>{"ShowVisualEffect 2", "PickUpXp 0,1 xp 10", "ShowVisualEffect 1",
                                           "PickUpXp 0,2 xp 0", "GiveCoins 1", "ShowVisualEffect 0", "GiveCoins 1",
                                           "ShowVisualEffect 0"}));
}

TEST_F(OrbsAndCoins, AnOrbLinksToItsNearestReachableNeighbourUntilThatOneGoes) {
  ASSERT_TRUE(world.LoadScene("PropsRange"));
  world.Step();
  auto* a = GameObject::Find("Arena/OrbA")->GetComponent<PickupXP>();
  auto* b = GameObject::Find("Arena/OrbB")->GetComponent<PickupXP>();
  ASSERT_TRUE(a && b && a->offMeshLink && b->offMeshLink);
  ASSERT_TRUE(NavMesh::isBuilt());
  // Switching the orb off and on makes it look for a neighbour again, now with OrbB there and the
  // mesh built. Switching off also flattens x and z to zero, from which it grows back.
  a->gameObject().SetActive(false);
  EXPECT_EQ(a->transform().localScale(), Vector3(0, 1, 0));
  a->gameObject().SetActive(true);
  EXPECT_TRUE(a->offMeshLink->activated());
  EXPECT_EQ(a->offMeshLink->endTransform.get(), &b->transform());
  ASSERT_EQ(b->linkedPickups.size(), 1u);
  EXPECT_EQ(b->linkedPickups[0].get(), a);
  b->gameObject().SetActive(false);
  b->gameObject().SetActive(true);  // its only neighbour already links to it
  EXPECT_FALSE(b->offMeshLink->activated());
  b->gameObject().SetActive(false);
  EXPECT_FALSE(a->offMeshLink->activated());
  world.StepSeconds(0.5);
  EXPECT_NEAR(a->transform().localScale().x, 1, 1e-3);  // grown back
}

TEST_F(OrbsAndCoins, AnOffOrbGoesAwaySilentlyAndIgnoresTheMagnet) {
  PickupXP* off = Orb(Vector3(0, 0.5f, 3), PickupXP::State::OFF);
  NetworkedPlayer* me = Walker(Vector3(0, 0, -5));
  GameObject* magnet = World::CreateObject("Magnet", &me->transform());
  magnet->tag = "Magnet";
  magnet->SetLayer(LayerMask::NameToLayer("Players"));
  // The magnet rides 3.5 ahead with radius 1. With the avatar at z -1.5 it is centred at 2 and
  // reaches 3, the orb's centre, while the avatar is 4.5 away. With the avatar at 3 the magnet is
  // at 6.5, past the orb.
  magnet->transform().SetLocalPosition(Vector3(0, 0.5f, 3.5f));
  magnet->AddComponent<SphereCollider>()->radius = 1;
  world.Step(2);
  me->transform().SetPosition(Vector3(0, 0, -1.5f));  // only the magnet reaches the orb
  world.Step(3);
  EXPECT_TRUE(off->gameObject().activeSelf());
  me->transform().SetPosition(Vector3(0, 0, 3));  // the avatar itself
  world.Step(3);
  EXPECT_FALSE(off->gameObject().activeSelf());
  EXPECT_TRUE(log.empty());
}

TEST_F(OrbsAndCoins, ABlockedMagnetLeavesTheOrb) {
  PickupXP* orb = Orb(Vector3(0, 0.5f, 3), PickupXP::State::XP);
  BoxCollider* wall = Wall(Vector3(0, 1, 1.5f), Vector3(4, 3, 0.2f));
  NetworkedPlayer* me = Walker(Vector3(0, 0, -5));
  GameObject* magnet = World::CreateObject("Magnet", &me->transform());
  magnet->tag = "Magnet";
  magnet->SetLayer(LayerMask::NameToLayer("Players"));
  magnet->transform().SetLocalPosition(Vector3(0, 0.5f, 0));
  // Radius 3 from z 0 reaches the orb at z 3, so only the wall at z 1.5 holds the magnet off.
  magnet->AddComponent<SphereCollider>()->radius = 3;
  world.Step(2);
  me->transform().SetPosition(Vector3(0, 0, 0));
  world.Step(3);
  EXPECT_TRUE(orb->gameObject().activeSelf());
  EXPECT_TRUE(log.empty());
  // The avatar stays where it is, so the orb goes only if the sight line is tested again while the
  // magnet already overlaps it, not just on first contact.
  wall->gameObject().SetActive(false);
  world.Step(3);
  EXPECT_FALSE(orb->gameObject().activeSelf());  // taken: by the magnet, so without the visual
}

TEST_F(OrbsAndCoins, APickupIsGrantedOnceToAnExistingAvatar) {
  GameObject* g = GameObject::Create("Pickup");
  g->AddComponent<NetworkView>()->SetViewId(nextViewId++);
  auto* pickup = g->AddComponent<Pickup>();
  NetworkedPlayer* me = Walker(Vector3(0, 0, 5));
  const int id = me->networkView()->viewId();
  // An unknown view must not use the pickup up, or the valid request after it would be refused. Of
  // the two valid ones only the first is applied.
  pickup->RequestUse(9999);  // no such view
  EXPECT_FALSE(pickup->used);
  pickup->RequestUse(id);
  pickup->RequestUse(id);
  EXPECT_TRUE(pickup->used);
  EXPECT_EQ(log, std::vector<std::string>{"ApplyPickup 0"});
}

TEST_F(OrbsAndCoins, ACoinForAMissingViewStaysAndOneForAViewWithoutAvatarGoes) {
  GameObject* g = GameObject::Create("Coin");
  g->AddComponent<NetworkView>()->SetViewId(nextViewId++);
  auto* coin = g->AddComponent<PickupCoin>();
  GameObject* other = GameObject::Create("NotAnAvatar");
  other->AddComponent<NetworkView>()->SetViewId(nextViewId++);
  // This log would show a coin given to the object; the coin goes, yet nothing is granted.
  other->AddComponent<CallLog>();
  world.Step();
  Ref<GameObject> c = g;
  coin->PickUp(9999, false);
  world.Step();
  EXPECT_TRUE(c);
  coin->PickUp(other->GetComponent<NetworkView>()->viewId(), false);
  world.Step();
  EXPECT_FALSE(c);
  EXPECT_TRUE(log.empty());
}

TEST_F(OrbsAndCoins, ACoinGoesByItselfAfterTenSeconds) {
  ASSERT_TRUE(world.LoadScene("PropsRange"));
  Ref<GameObject> coin = GameObject::Find("Arena/CoinA");
  ASSERT_TRUE(coin);
  // The test creates no avatar to take the coin, and the two waits look at it after 9.8 s and 10.2
  // s, on either side of the ten seconds.
  world.StepSeconds(9.8);
  EXPECT_TRUE(coin);
  world.StepSeconds(0.4);
  EXPECT_FALSE(coin);
}

}  // namespace
