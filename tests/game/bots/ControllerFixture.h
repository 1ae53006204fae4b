// The bots' tests: a headless world with the default client in an offline room (the master
// client), a flat floor of navigation mesh, bots with their controller and bare avatars to aim
// at, and a log of the calls the controller sends.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/net/Net.h"
#include "engine/net/NetworkView.h"
#include "engine/net/Rpc.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/testing/TestWorld.h"
#include "game/bots/AIController.h"
#include "game/bots/AIPlayer.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/profile/GameController.h"
#include "game/match/world/PlayAreaWall.h"

namespace controllertest {

using namespace engine;
using game::AIController;
using game::AIPlayer;
using game::NetworkedPlayer;

struct Call {
  std::string object, method;
  int arg;
};

// Records the calls the controller sends to bots and pickups.
class ControllerCallLog : public Behaviour {
 public:
  static inline std::vector<Call>* sink = nullptr;
  void Note(const char* method, int arg = -1) {
    if (sink) sink->push_back({gameObject().name, method, arg});
  }
  void PickupGunAnim() { Note("PickupGunAnim"); }
  void PickupOtherAnim() { Note("PickupOtherAnim"); }
  void HealingAnim() { Note("HealingAnim"); }
  void PickUp(std::int32_t pickerId) { Note("PickUp", pickerId); }
  static void Describe(TypeBuilder& t) {
    net::Rpc(t, "PickupGunAnim", &ControllerCallLog::PickupGunAnim);
    net::Rpc(t, "PickupOtherAnim", &ControllerCallLog::PickupOtherAnim);
    net::Rpc(t, "HealingAnim", &ControllerCallLog::HealingAnim);
    net::Rpc(t, "PickUp", &ControllerCallLog::PickUp);
  }
};
inline const bool callLogRegistered = RegisterComponent<ControllerCallLog>("BotTestControllerCallLog");

class ControllerWorld : public ::testing::Test {
 protected:
  ControllerWorld() : world(11) {
    Debug::quiet = true;
    game::PlayAreaWall::ResetStatics();
    game::GameController::difficulty = game::Difficulty::MEDIUM;
    NetClient& c = net::DefaultClient();
    c.SetOfflineMode(true);
    c.CreateRoom("");
    ControllerCallLog::sink = &calls;
    NavMeshSource floor;
    floor.AddTriangles({{-80, 0, -80}, {80, 0, -80}, {80, 0, 80}, {-80, 0, 80}}, {0, 2, 1, 0, 3, 2}, 0);
    navBuilt = NavMesh::Build(floor);
  }
  ~ControllerWorld() override {
    ControllerCallLog::sink = nullptr;
    Random::ClearScript();
    NavMesh::Clear();
    net::DefaultClient().Reset();
    game::PlayAreaWall::ResetStatics();
    game::GameController::difficulty = game::Difficulty::MEDIUM;
    game::NetworkedPlayer::instance.Reset();
    game::NetworkedPlayer::myPlayer.Reset();
    Debug::quiet = false;
  }
  void SetUp() override { ASSERT_TRUE(navBuilt); }

  static int PlayersMask() { return 1 << LayerMask::NameToLayer("Players"); }
  static int PickupsMask() { return 1 << LayerMask::NameToLayer("Pickups"); }

  GameObject* Body(const std::string& name, const Vector3& feet) {
    GameObject* g = GameObject::Create(name);
    g->SetLayer(LayerMask::NameToLayer("Players"));
    g->transform().SetPosition(feet);
    g->AddComponent<NetworkView>()->SetViewId(nextViewId++);
    return g;
  }
  static void Capsule(GameObject& g) {
    auto* capsule = g.AddComponent<CapsuleCollider>();
    capsule->center = Vector3(0, 0.9f, 0);
    capsule->height = 1.8f;
    capsule->radius = 0.4f;
  }

  // A spawned bot with its controller in idle (its personality drawn) and an agent on the floor;
  // the avatar's own step is off, so it stands where the test puts it.
  AIController* Bot(const std::string& name, const Vector3& feet) {
    GameObject* g = Body(name, feet);
    auto* bot = g->AddComponent<AIPlayer>();
    Capsule(*g);
    g->AddComponent<ControllerCallLog>();
    auto* agent = g->AddComponent<NavMeshAgent>();
    agent->updatePosition = false;
    bot->navAgent = agent;
    bot->hasSpawned = true;
    bot->SetEnabled(false);
    auto* ai = g->AddComponent<AIController>();
    ai->SetEnabled(false);
    ai->aiPlayer = bot;
    ai->targetMask = PlayersMask();
    ai->pickupsMask = PickupsMask();
    ai->SetEnabled(true);
    return ai;
  }
  // A living avatar standing at `feet` (its own step off).
  NetworkedPlayer* Avatar(const std::string& name, const Vector3& feet, float health = 1) {
    GameObject* g = Body(name, feet);
    game::NetworkedPlayer::instance.Reset();
    auto* p = g->AddComponent<NetworkedPlayer>();
    Capsule(*g);
    p->hasSpawned = true;
    p->health = p->healthTarget = health;
    p->SetEnabled(false);
    return p;
  }
  static Vector3 Destination(AIController* ai) { return ai->GetComponent<NavMeshAgent>()->destination(); }
  static void Place(Component* c, const Vector3& at) { c->transform().SetPosition(at); }
  static int Running(const AIController::State& s) {
    int n = 0;
    for (const game::Job& j : s.jobs()) n += j.running() ? 1 : 0;
    return n;
  }
  template <class F>
  bool StepUntil(F done, double seconds) {
    for (double t = 0; t < seconds; t += world.frameSeconds()) {
      if (done()) return true;
      world.Step();
    }
    return done();
  }
  // Runs frames until the state is `s` or `seconds` pass; true when it got there.
  bool StepUntilState(AIController* ai, const AIController::State* s, double seconds) {
    for (double t = 0; t < seconds; t += world.frameSeconds()) {
      if (ai->state() == s) return true;
      world.Step();
    }
    return ai->state() == s;
  }

  engine::testing::TestWorld world;
  std::vector<Call> calls;
  int nextViewId = 100;
  bool navBuilt = false;
};

}  // namespace controllertest
