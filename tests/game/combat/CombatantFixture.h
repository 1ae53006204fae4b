// A headless world with the default client in an offline room and helpers that place bare
// combatants (a network view, an avatar and a capsule on "Players"), obstacle walls, and a
// recorder of the hits each combatant receives.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/net/Net.h"
#include "engine/net/NetworkView.h"
#include "engine/net/Rpc.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/testing/TestWorld.h"
#include "game/bots/AIPlayer.h"
#include "game/combat/avatar/NetworkedPlayer.h"

namespace combatants {

using namespace engine;

struct Hit {
  std::string victim;
  float damage;
  Vector3 position, direction;
  int shooterId, shooterAiNetViewId;
  double hitTime, timeStamp;
};

// Records every hit addressed to its object.
class HitLog : public Behaviour {
 public:
  static inline std::vector<Hit>* sink = nullptr;
  void HitCheck(float damage, Vector3 position, Vector3 direction, std::int32_t shooterId,
                std::int32_t shooterAiNetViewId, double hitTime, double timeStamp) {
    if (sink)
      sink->push_back(
          {gameObject().name, damage, position, direction, shooterId, shooterAiNetViewId, hitTime, timeStamp});
  }
  static void Describe(TypeBuilder& t) { net::Rpc(t, "HitCheck", &HitLog::HitCheck); }
};
inline const bool hitLogRegistered = RegisterComponent<HitLog>("HitLog");

class CombatantWorld : public ::testing::Test {
 protected:
  CombatantWorld() {
    Debug::quiet = true;
    Physics::ResetSettings();
    game::NetworkedPlayer::instance.Reset();
    game::NetworkedPlayer::myPlayer.Reset();
    NetClient& c = net::DefaultClient();
    c.SetOfflineMode(true);
    c.CreateRoom("");
    HitLog::sink = &hits;
  }
  ~CombatantWorld() override {
    HitLog::sink = nullptr;
    net::DefaultClient().Reset();
    game::NetworkedPlayer::instance.Reset();
    game::NetworkedPlayer::myPlayer.Reset();
    Physics::ResetSettings();
    Debug::quiet = false;
  }

  // A living combatant standing at `feet` (its capsule 1.8 high), with a hit recorder; its own
  // per-frame step is off, remote calls still reach it.
  game::NetworkedPlayer* Combatant(const std::string& name, const Vector3& feet, bool bot = false) {
    GameObject* g = GameObject::Create(name);
    g->SetLayer(LayerMask::NameToLayer("Players"));
    g->transform().SetPosition(feet);
    auto* view = g->AddComponent<NetworkView>();
    view->SetViewId(nextViewId++);
    // Several humans on one client: a further one would take itself away at creation.
    game::NetworkedPlayer::instance.Reset();
    game::NetworkedPlayer* p = bot ? g->AddComponent<game::AIPlayer>() : g->AddComponent<game::NetworkedPlayer>();
    auto* capsule = g->AddComponent<CapsuleCollider>();
    capsule->center = Vector3(0, 0.9f, 0);
    capsule->height = 1.8f;
    capsule->radius = 0.4f;
    auto* rb = g->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    g->AddComponent<HitLog>();
    p->hasSpawned = true;
    // Standing still: its own step would walk it off the missing navigation mesh.
    p->SetEnabled(false);
    return p;
  }

  static BoxCollider* Wall(const Vector3& centre, const Vector3& size) {
    GameObject* g = GameObject::Create("Wall");
    g->SetLayer(LayerMask::NameToLayer("Obstacles"));
    g->transform().SetPosition(centre);
    auto* b = g->AddComponent<BoxCollider>();
    b->size = size;
    return b;
  }

  int HitsOn(const std::string& name) const {
    int n = 0;
    for (const Hit& h : hits) n += h.victim == name;
    return n;
  }

  engine::testing::TestWorld world{1};
  std::vector<Hit> hits;
  int nextViewId = 100;
};

}  // namespace combatants
